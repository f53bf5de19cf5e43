// Effect-preset reader on arbitrary bytes: never reads past a section, changes
// nothing when it refuses, and what it accepts exports back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "alldata.h"

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
const int kChannels[4] = {15, 16, 14, 21};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

// First byte picks the current channel (two engines, two other channels).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    AllData::loadDefaults();
    DeviceState::currentChannel = kChannels[data[0] % 4];
    DeviceState::fxSectionData = QByteArray("old", 3);
    const QByteArray file(reinterpret_cast<const char*>(data + 1), int(size - 1));

    FxChannelData before[AllData::FxCount];
    std::memcpy(before, AllData::fxData, sizeof before);
    const bool loaded = AllData::loadFxFileData(file);
    const bool engine = DeviceState::currentChannel == 15 || DeviceState::currentChannel == 16;
    if (loaded && !engine)
        abort();
    // A file with both sections whole always loads into an engine.
    if (AllData::isFxFile(file) && engine && !loaded)
        abort();
    if (!loaded) {
        if (std::memcmp(before, AllData::fxData, sizeof before) != 0 || DeviceState::fxSectionData != "old")
            abort();
        return 0;
    }
    const QByteArray exported = AllData::getFxFileData();
    if (exported.size() != AllData::FxFileSize)
        abort();
    if (exported.mid(5, AllData::FxBodySize) != DeviceState::fxSectionData.left(AllData::FxBodySize))
        abort();
    return 0;
}
