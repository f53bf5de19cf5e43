// Applying a whole console dump to the tables and building the whole-state
// image from them, microseconds each.

#include "alldata.h"
#include "benchcommon.h"
#include "consolemodel.h"

#include <QCoreApplication>

namespace {

const int kRounds = 2000;

// Spreads a whole round's time over its n operations: 4,000,000 ns over 2000 dumps are 4000 us in
// all, 2 us each.
double usEach(qint64 ns, int n)
{
    return double(ns) / 1e3 / n;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bench::QuietDebug quiet;

    // A console with every field set, as it would dump itself.
    ConsoleModel console;
    console.reset();
    console.randomize(42);
    DeviceState::deviceId = QByteArray("\x12\x16", 2);
    const QByteArray dump = console.stateDump();

    bench::heading(QStringLiteral("parameter store"));
    bench::note(QStringLiteral("dump %1 bytes, identity 18 22").arg(dump.size()));

    bool ok = true;
    const qint64 parse = bench::bestOf(5, [&] {
        for (int i = 0; i < kRounds; ++i) {
            // Each pass parses its own copy, so dump stays as built whatever the call does to its
            // argument. QByteArray shares its data, so the copy costs little until it is written
            // to.
            QByteArray d = dump;
            // The parse stands left of the &&, so it still runs after an earlier refusal; the
            // other way round, one refusal would skip the remaining passes and flatter the time.
            ok = AllData::parseStateData(d) && ok;
        }
    });
    if (!ok)
        bench::note(QStringLiteral("the dump was REFUSED"));
    bench::figure(QStringLiteral("apply whole dump (parseStateData)"), usEach(parse, kRounds), QStringLiteral("us"));

    int size = 0;
    const qint64 image = bench::bestOf(5, [&] {
        for (int i = 0; i < kRounds; ++i)
            size = AllData::getStateData().size();
    });
    bench::figure(QStringLiteral("build state image (getStateData)"), usEach(image, kRounds), QStringLiteral("us"));
    bench::note(QStringLiteral("image %1 bytes; includes formatting its hex debug line (output dropped)").arg(size));

    const qint64 frames = bench::bestOf(5, [&] {
        for (int i = 0; i < kRounds; ++i) {
            // i % 15 goes round fifteen inputs and the mask keeps the value within a byte: pass
            // 300 writes 44 to input 0.
            AllData::inputData[i % 15].fader = i & 0xFF;
            bench::keep(AllData::buildCommand(3, i % 15).constData());
            bench::keep(AllData::getCheck().constData());
        }
    });
    bench::figure(QStringLiteral("build one fader frame and its check"), usEach(frames, kRounds), QStringLiteral("us"));
    return 0;
}
