// The emulator run inside the test process: its options parsed as on the
// command line, a TCP client on loopback, its line commands and its records
// reached directly.

#include "consoleemulator.h"
#include "testtime.h"
#include "consoleframing.h"

#include <QElapsedTimer>
#include <QScopedPointer>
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

// An emulator with these options and a PC connected on loopback, link up.
struct Connected
{
    explicit Connected(QStringList args = {})
    {
        args << QStringLiteral("--tcp") << QStringLiteral("0") << QStringLiteral("--status-ms") << QStringLiteral("0");
        QString error;
        parsed = ConsoleEmulator::parseArguments(args, &o, &error);
        emu.reset(new ConsoleEmulator(o));
        started = parsed && emu->start(&error);
    }
    bool connect()
    {
        pc.connectToHost(QHostAddress::LocalHost, emu->tcpPort());
        if (!pc.waitForConnected(5000) || !QTest::qWaitFor([this] { return emu->link().isAttached(); }, testtime::ceiling(5000)))
            return false;
        pc.write(ConsoleFraming::frame(1, hex("f0 7f")));
        return QTest::qWaitFor([this] { return emu->model().linkUp(); }, testtime::ceiling(5000));
    }
    // Waits until the console took this many frames from the PC.
    bool took(int frames, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return emu->link().stats().framesIn >= frames; }, timeoutMs);
    }
    QList<QByteArray> frames() { return readFrames(pc, reader); }

    ConsoleEmulator::Options o;
    QScopedPointer<ConsoleEmulator> emu;
    QTcpSocket pc;
    ConsoleFraming::FrameReader reader;
    bool parsed = false;
    bool started = false;
};

// What reaches the PC, with the time it arrived; frames are acknowledged.
struct Arrival
{
    qint64 at = 0;
    bool ack = false;
    int id = 0;
    QByteArray payload;
};

struct ArrivalLog
{
    void read(QTcpSocket& s, const QElapsedTimer& clock)
    {
        reader.feed(s.readAll());
        ConsoleFraming::Item item;
        while (reader.next(&item)) {
            if (item.kind == ConsoleFraming::Item::Bad)
                continue;
            const bool ack = item.kind == ConsoleFraming::Item::Ack;
            if (!ack && item.id)
                s.write(ConsoleFraming::ack(item.id));
            got << Arrival{clock.elapsed(), ack, item.id, item.payload};
        }
    }
    int indexOf(const QByteArray& payload) const
    {
        for (int i = 0; i < got.size(); ++i)
            if (!got.at(i).ack && got.at(i).payload == payload)
                return i;
        return -1;
    }
    int ackIndex(int id) const
    {
        for (int i = 0; i < got.size(); ++i)
            if (got.at(i).ack && got.at(i).id == id)
                return i;
        return -1;
    }
    ConsoleFraming::FrameReader reader;
    QList<Arrival> got;
};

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
            }, testtime::ceiling(5000));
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

    // A frame header whose length is wrong costs that frame only: a length past
    // the largest frame is refused at once, a shorter one after a pause.
    void lyingLength_data()
    {
        QTest::addColumn<int>("lengthHigh");
        QTest::addColumn<int>("following");
        QTest::newRow("past the largest frame") << 0x0f << 100;
        QTest::newRow("plausible, then silence") << 0x05 << 3;
    }
    void lyingLength()
    {
        QFETCH(int, lengthHigh);
        QFETCH(int, following);
        Connected c;
        QVERIFY(c.started);
        QVERIFY(c.connect());
        QByteArray bytes = ConsoleFraming::frame(2, hex("01 11 10"));
        bytes[7] = char(lengthHigh);
        for (int i = 0; i < following; ++i)
            bytes += ConsoleFraming::frame(quint8(3 + i % 200), hex("01 11") + char(0x20 + i));
        c.pc.write(bytes);
        QVERIFY(c.took(1 + following));
        QCOMPARE(c.emu->model().state().output[0].fader, 0x20 + following - 1);
        QCOMPARE(c.emu->link().stats().badFrames, 1);
    }

    // Resends are recognised across status frames of id 0.
    void dedupeAcrossIdZero()
    {
        Connected c({QStringLiteral("--dedupe")});
        QVERIFY(c.started);
        QVERIFY(c.connect());
        const int track = c.emu->model().playerTrack();
        c.pc.write(ConsoleFraming::frame(7, hex("fe 01")));
        c.pc.write(ConsoleFraming::frame(0, hex("fa")));
        c.pc.write(ConsoleFraming::frame(7, hex("fe 01")));
        QVERIFY(c.took(4));
        QCOMPARE(c.emu->link().stats().repeats, 1);
        QCOMPARE(c.emu->model().playerTrack(), track + 1);
    }

    // Console-side changes need a listener; the console command applies a
    // console message under the console's rules and sends what it answers.
    void consoleSideCommands()
    {
        Connected c;
        QVERIFY(c.started);
        const QByteArray before = c.emu->model().stateDump();
        QCOMPARE(c.emu->command(QStringLiteral("echo 1 3 0 50")), QStringLiteral("err no client"));
        QCOMPARE(c.emu->command(QStringLiteral("echo-random")), QStringLiteral("err no client"));
        QCOMPARE(c.emu->command(QStringLiteral("console FB0203")), QStringLiteral("err no client"));
        QCOMPARE(c.emu->model().stateDump(), before);

        QVERIFY(c.connect());
        QCOMPARE(c.emu->command(QStringLiteral("console FB0203")), QStringLiteral("ok fb0203"));
        QCOMPARE(c.emu->model().state().partnerOf(2), 3);
        // A group member set on the console is the one its message names, linked or not.
        QCOMPARE(c.emu->command(QStringLiteral("console 2A28027F")), QStringLiteral("ok 2a28027f"));
        QCOMPARE(int(c.emu->model().state().dca[3].member[2]), 0x7f);
        QCOMPARE(int(c.emu->model().state().dca[3].member[3]), 0);
        QCOMPARE(c.emu->command(QStringLiteral("console FB0205")), QStringLiteral("err refused by the console"));
        QCOMPARE(c.emu->command(QStringLiteral("console zz")), QStringLiteral("err needs hex bytes"));
        QCOMPARE(c.emu->command(QStringLiteral("console FB0264")), QStringLiteral("ok fb0264"));
        QCOMPARE(c.emu->model().state().partnerOf(2), -1);
        QList<QByteArray> got;
        QVERIFY(QTest::qWaitFor([&] {
            got += c.frames();
            return got.contains(hex("fb 02 64"));
        }, testtime::ceiling(5000)));
        QCOMPARE(got.count(hex("fb 02 03")), 1);
    }

    // Held answers go out in order once released; the frames are acknowledged
    // and applied meanwhile.
    void holdAnswers()
    {
        Connected c;
        QVERIFY(c.started);
        QVERIFY(c.connect());
        QVERIFY(QTest::qWaitFor([&] { return c.frames().contains(hex("f1 f0 7f")); }, testtime::ceiling(5000)));
        QCOMPARE(c.emu->command(QStringLiteral("hold maybe")), QStringLiteral("err hold needs on or off"));
        QCOMPARE(c.emu->command(QStringLiteral("hold on")), QStringLiteral("ok hold on"));
        const int sent = c.emu->link().stats().framesOut;
        c.pc.write(ConsoleFraming::frame(2, hex("f3 01 05")));
        c.pc.write(ConsoleFraming::frame(3, hex("01 11 5a")));
        QVERIFY(c.took(3));
        QCOMPARE(c.emu->model().state().output[0].fader, 0x5a);
        QCOMPARE(c.emu->link().stats().framesOut, sent);
        QCOMPARE(c.emu->link().pending(), 0);
        QCOMPARE(c.emu->link().stats().acksSent, 3);
        QCOMPARE(c.emu->command(QStringLiteral("hold off")), QStringLiteral("ok hold off"));
        QList<QByteArray> got;
        QVERIFY(QTest::qWaitFor([&] {
            got += c.frames();
            return got.size() >= 2;
        }, testtime::ceiling(5000)));
        QVERIFY(got.at(0).startsWith(hex("f3 01 05")));
        QCOMPARE(got.at(1), hex("01 11 5a"));
    }

    // A line of 100 ms each way: the console takes the PC's frame no sooner
    // than that, its acknowledgement and echo come back no sooner than twice
    // that, and a change made on the console after the echo was due arrives
    // behind it, whatever either side's timers do.
    void linkDelayKeepsOrder()
    {
        const int delay = 100;
        Connected c({QStringLiteral("--link-delay"), QString::number(delay)});
        QVERIFY(c.parsed && c.started);
        QCOMPARE(c.o.linkDelayMs, delay);
        QVERIFY(c.connect());
        QElapsedTimer clock;
        clock.start();
        ArrivalLog log;
        QVERIFY(QTest::qWaitFor([&] {
            log.read(c.pc, clock);
            return log.indexOf(hex("f1 f0 7f")) >= 0;
        }, testtime::ceiling(5000)));
        log.got.clear();

        const int taken = c.emu->link().stats().framesIn;
        const qint64 sentAt = clock.elapsed();
        c.pc.write(ConsoleFraming::frame(2, hex("01 11 5a")));
        c.pc.flush();
        QVERIFY(QTest::qWaitFor([&] { return c.emu->link().stats().framesIn > taken; }, testtime::ceiling(5000)));
        QVERIFY(clock.elapsed() - sentAt >= delay);
        QCOMPARE(c.emu->model().state().output[0].fader, 0x5a);
        // The echo is on the line; the console's own change comes after it.
        const qint64 changedAt = clock.elapsed();
        QCOMPARE(c.emu->command(QStringLiteral("echo 1 0x11 0 32")), QStringLiteral("ok 011120"));
        QVERIFY(QTest::qWaitFor([&] {
            log.read(c.pc, clock);
            return log.indexOf(hex("01 11 20")) >= 0;
        }, testtime::ceiling(5000)));
        const int ack = log.ackIndex(2);
        const int echo = log.indexOf(hex("01 11 5a"));
        const int change = log.indexOf(hex("01 11 20"));
        QVERIFY(ack >= 0 && echo >= 0);
        QVERIFY(ack < echo);
        QVERIFY(echo < change);
        QVERIFY(log.got.at(ack).at - sentAt >= 2 * delay);
        QVERIFY(log.got.at(echo).at - sentAt >= 2 * delay);
        QVERIFY(log.got.at(change).at - changedAt >= delay);

        // A burst from the PC comes back acknowledged in its order, and bytes
        // written raw keep their place behind the frames sent before them.
        log.got.clear();
        const int before = c.emu->link().stats().framesIn;
        QByteArray burst;
        for (int i = 0; i < 8; ++i)
            burst += ConsoleFraming::frame(quint8(10 + i), hex("01 11") + char(0x30 + i));
        const qint64 burstAt = clock.elapsed();
        c.pc.write(burst);
        c.pc.flush();
        QVERIFY(QTest::qWaitFor([&] { return c.emu->link().stats().framesIn >= before + 8; }, testtime::ceiling(5000)));
        QCOMPARE(c.emu->command(QStringLiteral("raw ") + QString::fromLatin1(ConsoleFraming::frame(0, hex("fa")).toHex())),
                 QStringLiteral("ok"));
        QVERIFY(QTest::qWaitFor([&] {
            log.read(c.pc, clock);
            return log.indexOf(hex("fa")) >= 0;
        }, testtime::ceiling(5000)));
        int lastAck = -1;
        for (int i = 0; i < 8; ++i) {
            const int at = log.ackIndex(10 + i);
            QVERIFY2(at > lastAck, qPrintable(QStringLiteral("acknowledgement %1 at %2").arg(10 + i).arg(at)));
            QVERIFY(log.got.at(at).at - burstAt >= 2 * delay);
            lastAck = at;
        }
        QVERIFY(log.indexOf(hex("fa")) > log.ackIndex(17));
        QVERIFY(QTest::qWaitFor([&] {
            log.read(c.pc, clock);
            return log.indexOf(hex("01 11 37")) >= 0;
        }, testtime::ceiling(5000)));
        int last = -1;
        for (int i = 0; i < 8; ++i) {
            const int at = log.indexOf(hex("01 11") + char(0x30 + i));
            QVERIFY2(at > last, qPrintable(QStringLiteral("echo %1 at %2").arg(i).arg(at)));
            last = at;
        }
        QCOMPARE(c.emu->model().state().output[0].fader, 0x37);
    }

    // A change on the console that names one field of a block keeps the
    // console's own values of the others ("-").
    void echoKeepsOtherFields()
    {
        Connected c;
        QVERIFY(c.started);
        QVERIFY(c.connect());
        InputChannelData& r = c.emu->model().state().input[2];
        r.compRatio = 7;
        r.compAttack = 9;
        r.compRelease = 11;
        QCOMPARE(c.emu->command(QStringLiteral("echo 11 2 0 51 - - -")), QStringLiteral("ok 0b023307090b"));
        QCOMPARE(r.compThreshold, 51);
        QCOMPARE(r.compRatio, 7);
        QCOMPARE(r.compAttack, 9);
        QCOMPARE(r.compRelease, 11);
        QCOMPARE(c.emu->command(QStringLiteral("echo 11 2 0 - 8 - -")), QStringLiteral("ok 0b023308090b"));
        QCOMPARE(c.emu->command(QStringLiteral("echo 1 99 0 -")).left(4), QStringLiteral("err "));
    }
};

QTEST_GUILESS_MAIN(TestEmulatorInProcess)
#include "tst_emulator_inprocess.moc"
