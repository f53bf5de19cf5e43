// The emulator run inside the test process: its options parsed as on the
// command line, a TCP client on loopback, its line commands and its records
// reached directly.

#include "consoleemulator.h"
#include "consoleframing.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Payloads of the frames that arrived, acknowledging each.
QList<QByteArray> readFrames(QTcpSocket& s, ConsoleFraming::FrameReader& reader)
{
    QList<QByteArray> out;
    reader.feed(s.readAll());
    ConsoleFraming::Item item;
    while (reader.next(&item)) {
        if (item.kind != ConsoleFraming::Item::Frame)
            continue;
        if (item.id)
            s.write(ConsoleFraming::ack(item.id));
        out << item.payload;
    }
    return out;
}

} // namespace

class TestEmulatorInProcess : public QObject
{
    Q_OBJECT

private slots:
    void session()
    {
        ConsoleEmulator::Options o;
        QString error;
        QVERIFY(ConsoleEmulator::parseArguments({"--tcp", "0", "--status-ms", "0", "--dump-after-upload"}, &o, &error));
        ConsoleEmulator emu(o);
        QVERIFY2(emu.start(&error), qPrintable(error));
        QVERIFY(emu.endpoint().startsWith(QLatin1String("tcp 127.0.0.1 ")));

        QTcpSocket pc;
        pc.connectToHost(QHostAddress::LocalHost, emu.tcpPort());
        QVERIFY(pc.waitForConnected(5000));
        ConsoleFraming::FrameReader reader;
        QList<QByteArray> got;
        const auto await = [&](const QByteArray& prefix) {
            return QTest::qWaitFor([&] {
                got += readFrames(pc, reader);
                for (const QByteArray& p : got)
                    if (p.startsWith(prefix))
                        return true;
                return false;
            }, 5000);
        };
        pc.write(ConsoleFraming::frame(2, hex("f0 7f")));
        QVERIFY(await(hex("f1 f0 7f")));
        pc.write(ConsoleFraming::frame(3, hex("01 11 5a")));
        QVERIFY(await(hex("01 11 5a")));
        QCOMPARE(emu.model().state().output[0].fader, 0x5a);

        // The records changed in process show in the dump command's file.
        emu.model().state().dca[1].member[3] = 0x7f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d"));
        QCOMPARE(emu.command(QStringLiteral("dump ") + path), QStringLiteral("dump ok"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray dump = f.readAll();
        QCOMPARE(dump, emu.model().stateDump());
        QCOMPARE(quint8(dump.at(451 + 22 + 3)), quint8(0x7f));

        // The option asked for a dump after an upload.
        pc.write(ConsoleFraming::frame(4, hex("f2 00") + emu.model().stateImage()));
        QVERIFY(await(hex("f2 00")));
        QVERIFY(emu.command(QStringLiteral("stats")).contains(QLatin1String("wrong-length=0")));
    }
};

QTEST_GUILESS_MAIN(TestEmulatorInProcess)
#include "tst_emulator_inprocess.moc"
