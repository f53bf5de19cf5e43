// Effect-preset import on arbitrary bytes: the file is read only when it has the
// preset's size, the import's check accepts only whole files with every value in
// range, the reader never reads past a section and changes nothing when it
// refuses, and what it accepts exports back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "alldata.h"

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
const int kChannels[4] = {15, 16, 14, 21};

// The bytes as a file, read back the way the import reads it.
bool readAsFile(const QByteArray& bytes, QByteArray* read)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("fuzz_fxfile.%1.fx").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    file.close();
    const bool ok = AllData::readFormatFile(path, AllData::FxFileSize, read);
    QFile::remove(path);
    return ok;
}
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

    QByteArray read;
    const bool readOk = readAsFile(file, &read);
    if (readOk != (file.size() == AllData::FxFileSize) || read != (readOk ? file : QByteArray()))
        abort();
    const bool checked = AllData::checkFxFile(file);
    if (checked && !AllData::isFxFile(file))
        abort();

    FxChannelData before[AllData::FxCount];
    std::memcpy(before, AllData::fxData, sizeof before);
    const bool loaded = AllData::loadFxFileData(file);
    const bool engine = DeviceState::currentChannel == 15 || DeviceState::currentChannel == 16;
    if (loaded && !engine)
        abort();
    // A file with both sections whole always loads into an engine.
    if (AllData::isFxFile(file) && engine && !loaded)
        abort();
    // What the check accepts leaves every ranged value in range in the record.
    if (checked && engine) {
        const FxChannelData& r = AllData::fxData[DeviceState::currentChannel - 15];
        if (!AllData::inRange(AllData::Range::Freq, r.hpfFreq) || !AllData::inRange(AllData::Range::Freq, r.lpfFreq)
            || !AllData::inRange(AllData::Range::CutType, r.hpfType) || r.blockType[3] > 11 || r.blockType[4] > 7)
            abort();
        for (int k = 0; k < 5; ++k)
            if (!AllData::inRange(AllData::Range::EqQ, r.eqQ[k]) || !AllData::inRange(AllData::Range::EqGain, r.eqGain[k]))
                abort();
        // The filter body comes from behind one of its markers: the first, or
        // the one at its fixed place in a whole file whose body spells another.
        const QByteArray marker("\xF0\xF1\xF2\x01\x05", 5);
        const QByteArray body = AllData::getFxFileData().mid(59, 29);
        bool found = false;
        for (int m = file.indexOf(marker); m >= 0 && !found; m = file.indexOf(marker, m + 1))
            found = file.mid(m + 5, 29) == body;
        if (!found)
            abort();
    }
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
