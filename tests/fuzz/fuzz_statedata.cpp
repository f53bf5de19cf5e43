// Console dump parser on arbitrary bytes: never reads past the input, applies
// only complete dumps, and the state image built afterwards mirrors the dump.
#include <cstdint>
#include <cstdlib>

#include "alldata.h"

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

// First byte: bit 0 selects the identity 18 22 (dump with the input extras).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const bool extras = data[0] & 1;
    AllData::loadDefaults();
    DeviceState::deviceId = extras ? QByteArray("\x12\x16", 2) : QByteArray("\x00\x00", 2);
    const QByteArray original(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QByteArray dump = original;

    const int layout = extras ? AllData::StateDumpSizeExtra : AllData::StateDumpSize;
    const bool applied = AllData::parseStateData(dump);
    if (applied != (original.size() >= layout))
        abort();
    if (dump != (applied ? original.mid(layout) : original))
        abort();

    const QByteArray image = AllData::getStateData();
    if (image.size() != (extras ? AllData::StateDataSizeExtra : AllData::StateDataSize))
        abort();
    if (applied) {
        const int shift = extras ? 24 : 0;
        // Input groups, then AUX/MAIN groups and effect sections, are carried over unchanged.
        if (image.mid(324, 615 + shift) != original.mid(583, 615 + shift))
            abort();
        if (image.mid(999 + shift, 321) != original.mid(1280 + shift, 321))
            abort();
        if (image.mid(1320 + shift, 94) != original.mid(1601 + shift, 94))
            abort();
    }
    return 0;
}
