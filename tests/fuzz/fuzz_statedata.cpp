// Console dump parser on arbitrary bytes: never reads past the input, applies
// only complete dumps, and the state image built afterwards mirrors the dump.
// The same bytes also go through the whole-state import's checks: read only as
// a file of the image's size, accepted only with every value in range.
#include <cstdint>
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "alldata.h"

namespace {
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool readAsFile(const QByteArray& bytes, QByteArray* read)
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("fuzz_statedata.%1.qv").arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        abort();
    file.close();
    const bool ok = AllData::readFormatFile(path, AllData::stateDataSize(), read);
    QFile::remove(path);
    return ok;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    // The image of the start-up tables is an image the import takes.
    AllData::loadDefaults();
    if (!AllData::checkStateData(AllData::getStateData()))
        abort();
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

    const int imageSize = AllData::stateDataSize();
    QByteArray read;
    const bool readOk = readAsFile(original, &read);
    if (readOk != (original.size() == imageSize) || read != (readOk ? original : QByteArray()))
        abort();
    const bool takesImage = AllData::checkStateData(original);
    if (takesImage && original.size() != imageSize)
        abort();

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
