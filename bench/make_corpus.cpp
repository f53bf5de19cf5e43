// Writes seed inputs for the fuzz targets from the console model's own answers
// to a scripted session: orvek-make-corpus [corpus folder].

#include "alldata.h"
#include "consolemodel.h"
#include "protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The console's answers to what the PC sends, in order.
QList<QByteArray> answers(ConsoleModel& console, const QList<QByteArray>& requests)
{
    QList<QByteArray> out;
    for (const QByteArray& r : requests)
        out += console.handle(r);
    return out;
}

// Dispatcher input: the mode byte, then each payload behind its 16-bit length.
QByteArray dispatchInput(int mode, const QList<QByteArray>& payloads)
{
    QByteArray in(1, char(mode));
    for (const QByteArray& p : payloads) {
        in += char((p.size() >> 8) & 0xFF);
        in += char(p.size() & 0xFF);
        in += p;
    }
    return in;
}

// Parser input: four cut bytes, then the wire stream with acknowledgements between frames.
QByteArray parserInput(const QList<QByteArray>& payloads, const char* cuts)
{
    QByteArray in = hex(cuts);
    int id = 1;
    for (const QByteArray& p : payloads) {
        in += Wire::frame(quint8(id), p);
        in += Wire::ack(id);
        id = id % Wire::MaxFrameId + 1;
    }
    return in;
}

bool write(const QString& dir, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + name);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    std::printf("%s %s/%s (%d bytes)\n", ok ? "wrote" : "FAILED", qPrintable(dir), qPrintable(name), int(bytes.size()));
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(ORVEK_SOURCE_DIR "/tests/fuzz/corpus");

    ConsoleModel console;
    console.reset();
    console.randomize(3);
    console.seedRandom(9);
    DeviceState::deviceId = hex("1216");

    const QList<QByteArray> connect = answers(console, {hex("fff7"), hex("f07f"), hex("fff200"), hex("f57f")});
    QList<QByteArray> echoes;
    for (int i = 0; i < 40; ++i) {
        echoes << console.randomEcho();
        if (i % 8 == 0) {
            console.updateMeters();
            echoes << console.statusBlock();
        }
    }
    const QList<QByteArray> system = answers(console, {
        hex("fb0001"), hex("fb0064"), hex("fc01"), hex("fc00"), hex("fd03"), hex("fd11"), hex("fe0402"),
        hex("f603010204"), hex("f61112"), hex("f30105"), hex("fff2a00f00"), hex("fff2a01000"), hex("f90001"),
    });

    // Modes of the dispatcher harness: step in bits 0-2, overview page bit 3, serial bit 4.
    enum { Identifying = 2, Online = 5, Overview = 8, Serial = 16 };
    const QString dispatch = root + QStringLiteral("/fuzz_ui_dispatch");
    bool ok = write(dispatch, QStringLiteral("emu_connect_sequence"), dispatchInput(Identifying, connect));
    ok = write(dispatch, QStringLiteral("emu_connect_serial_overview"),
               dispatchInput(Identifying | Serial | Overview, connect)) && ok;
    ok = write(dispatch, QStringLiteral("emu_online_echoes"), dispatchInput(Online, echoes)) && ok;
    ok = write(dispatch, QStringLiteral("emu_online_echoes_overview"), dispatchInput(Online | Overview, echoes)) && ok;
    ok = write(dispatch, QStringLiteral("emu_online_system"), dispatchInput(Online, system)) && ok;

    const QString parser = root + QStringLiteral("/fuzz_parser");
    ok = write(parser, QStringLiteral("emu_connect_sequence"), parserInput(connect, "07315b02")) && ok;
    ok = write(parser, QStringLiteral("emu_echoes_and_status"), parserInput(echoes, "0d040b20")) && ok;
    ok = write(parser, QStringLiteral("emu_system_messages"), parserInput(system, "ff010203")) && ok;

    // The dump block without its two leading bytes; first byte 1 = identity 18 22.
    const QByteArray dump = connect.value(connect.size() - 1);
    if (dump.startsWith(hex("f200")))
        ok = write(root + QStringLiteral("/fuzz_statedata"), QStringLiteral("emu_dump_random"),
                   QByteArray(1, '\x01') + dump.mid(2)) && ok;
    return ok ? 0 : 1;
}
