// The emulator executable as the PC sees it: over TCP on 127.0.0.1, a
// pseudo-terminal and a socat pty pair, with its options and line commands.

#include "protocol.h"
#include "testtime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>

#include <signal.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Runs the event loop until done or ms have passed.
bool pumpUntil(const std::function<bool()>& done, int ms)
{
    // The condition is tested before the clock, so one that already holds succeeds without
    // waiting. Events are processed for up to 10 ms per turn and the short sleep keeps the loop
    // from using a whole core. Socket and process signals are delivered here, so conditions on
    // received data can change while waiting.
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Waits for an event, with a ceiling scaled by the suite's time factor.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // Returns false when the ceiling is reached. Some tests ignore the result on purpose, because
    // the exact comparisons after it give a clearer failure than a timeout would.
    return pumpUntil(done, testtime::ceiling(timeoutMs));
}

// Lets exactly ms pass with the event loop running (a pause the test means, not a ceiling).
void settle(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// A quiet period: watches for ms, scaled, so that what the test then checks has
// had the time to arrive if it was going to (no resend, no further frame).
void quiet(int ms)
{
    settle(testtime::quiet(ms));
}

// One item received from the emulator. For an acknowledgement only the time and id are filled in;
// payload stays empty and sumOk stays true. Times are milliseconds on the clock of the Peer that
// recorded it, so they can be compared only within one Peer.
struct Event
{
    qint64 at = 0;
    bool ack = false;
    int id = 0;
    QByteArray payload;
    bool sumOk = true;
};

// The PC's end: splits what arrives into frames and acknowledgements and
// acknowledges good frames with a non-zero id unless told not to.
class Peer : public QObject
{
public:
    // The device is borrowed, not owned, and must outlive the Peer. The tests declare the socket
    // or port first, so it is destroyed last. Reading depends on readyRead, so nothing arrives in
    // events unless the event loop runs, as in pumpUntil().
    explicit Peer(QIODevice* device) : dev(device)
    {
        clock.start();
        connect(dev, &QIODevice::readyRead, this, [this] { read(); });
    }
    void send(int id, const QByteArray& payload) { write(Wire::frame(quint8(id), payload)); }
    void write(const QByteArray& bytes)
    {
        dev->write(bytes);
        // The flush pushes the bytes out at once instead of at the next turn of the event loop. A
        // serial port has no such branch and sends once the loop runs.
        if (auto* s = qobject_cast<QTcpSocket*>(dev))
            s->flush();
    }
    QList<Event> frames() const
    {
        QList<Event> l;
        for (const Event& e : events)
            if (!e.ack)
                l << e;
        return l;
    }
    QList<Event> framesStartingWith(const QByteArray& prefix) const
    {
        QList<Event> l;
        for (const Event& e : frames())
            if (e.payload.startsWith(prefix))
                l << e;
        return l;
    }
    QList<int> acks() const
    {
        QList<int> l;
        for (const Event& e : events)
            if (e.ack)
                l << e.id;
        return l;
    }
    qint64 ackTime(int id) const
    {
        // Finds the first acknowledgement with this id. A test that checks a delay must have seen
        // the acknowledgement already, or -1 enters the subtraction.
        for (const Event& e : events)
            if (e.ack && e.id == id)
                return e.at;
        return -1;
    }
    qint64 now() const { return clock.elapsed(); }

    QList<Event> events;
    bool autoAck = true;

private:
    void read()
    {
        // Bytes can arrive in any portions, so they are collected in buf and the loop takes whole
        // items from the front. It returns when the rest is too short to decide, and the next
        // readyRead continues from there.
        buf += dev->readAll();
        const QByteArray marker = Wire::frameMarker();
        const QByteArray ackMarker = Wire::ackMarker();
        for (;;) {
            if (buf.startsWith(marker)) {
                if (buf.size() < 9)
                    return;
                // The length counts the payload and its checksum. For ff f7 it is 3, so the whole
                // frame is 9 + 3 = 12 bytes, the payload is the two bytes from 9, and the checksum
                // is at 8 + 3 = 11.
                const int len = (quint8(buf.at(7)) << 8) | quint8(buf.at(8));
                if (buf.size() < 9 + len)
                    return;
                Event e;
                e.at = clock.elapsed();
                e.id = quint8(buf.at(6));
                e.payload = buf.mid(9, len - 1);
                // A length of 0 has no checksum byte, so the first condition marks such a frame as
                // bad before the comparison is reached.
                e.sumOk = len >= 1 && Wire::checksum(e.payload) == quint8(buf.at(8 + len));
                buf.remove(0, 9 + len);
                events << e;
                // Frames with id 0 expect no acknowledgement, and one with a bad sum must not get
                // one, which makes the emulator send it again. Clearing autoAck gives the same
                // silence for good frames.
                if (autoAck && e.sumOk && e.id != 0)
                    write(Wire::ack(e.id));
            } else if (buf.startsWith(ackMarker)) {
                if (buf.size() < 4)
                    return;
                Event e;
                e.at = clock.elapsed();
                e.ack = true;
                e.id = quint8(buf.at(3));
                buf.remove(0, 4);
                events << e;
            } else if (buf.isEmpty() || marker.startsWith(buf) || ackMarker.startsWith(buf)) {
                // The buffer may hold the beginning of a marker, so wait for more.
                return;
            } else {
                // Neither marker can start here: drop one byte and look again. Dropping more could
                // throw away the start of a real frame behind the garbage.
                buf.remove(0, 1);
            }
        }
    }

    QIODevice* dev;
    QByteArray buf;
    QElapsedTimer clock;
};

// The emulator process with its stdout lines.
class Emulator
{
public:
    ~Emulator()
    {
        // Covers tests that return early on a failed check: the process is ended and waited for,
        // so no emulator is left running behind the test.
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(3000);
        }
    }
    // Starts it and returns its first line (the endpoint), empty on failure.
    QString start(const QStringList& args)
    {
        proc.setProgram(QStringLiteral(ORVEK_EMULATOR_PATH));
        proc.setArguments(args);
        // The channel mode applies from the start of the process, so keepStderr must be set before
        // start(). By default the emulator's error output goes straight to the test's own; only
        // with keepStderr can a test read it afterwards.
        proc.setProcessChannelMode(keepStderr ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        proc.start();
        if (!proc.waitForStarted(5000))
            return QString();
        return line(10000);
    }
    bool startTcp(const QStringList& extra = {})
    {
        const QString l = start(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + extra);
        if (!l.startsWith(QLatin1String("tcp 127.0.0.1 ")))
            return false;
        port = quint16(l.section(QLatin1Char(' '), 2, 2).toUInt());
        return port != 0;
    }
    QString line(int timeoutMs = 5000)
    {
        // Waiting also ends when the process has gone, so a crash gives an empty line soon and not
        // after the full timeout. Whatever follows the first newline stays in out for the next
        // call.
        waitUntil([this] {
            out += QString::fromUtf8(proc.readAllStandardOutput());
            return out.contains(QLatin1Char('\n')) || proc.state() == QProcess::NotRunning;
        }, timeoutMs);
        const int nl = out.indexOf(QLatin1Char('\n'));
        if (nl < 0)
            return QString();
        const QString l = out.left(nl).trimmed();
        out.remove(0, nl + 1);
        return l;
    }
    QString command(const QString& text)
    {
        // Pairs a command with the next unread output line. This holds only while each earlier
        // line has been read: after a command with several lines, such as help, the rest must be
        // fetched with line() first, or later replies are off by one.
        proc.write((text + QLatin1Char('\n')).toUtf8());
        proc.waitForBytesWritten(1000);
        return line();
    }
    QProcess proc;
    quint16 port = 0;
    bool keepStderr = false;

private:
    QString out;
};

QByteArray badSum(QByteArray frame)
{
    // Adding one modulo 256 changes the sum in every case; ff becomes 00. The marker, id and
    // length stay valid, so the checksum is the only thing wrong with the frame.
    frame[frame.size() - 1] = char(quint8(frame.at(frame.size() - 1)) + 1);
    return frame;
}

} // namespace

class TestEmulatorProcess : public QObject
{
    Q_OBJECT

private slots:
    // Strict framing: what is acknowledged and what is handled once.
    void framing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A chunk of 0 writes the bytes in one go; otherwise they go out in pieces of that size
        // with a pause between them. The column identities counts the F7 answers, which shows how
        // often the query was handled, apart from how often it was acknowledged.
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QList<int>>("acks");
        QTest::addColumn<int>("identities");
        const QByteArray query = hex("fff7");
        const QByteArray marker = Wire::frameMarker();
        QTest::newRow("good frame") << Wire::frame(7, query) << 0 << QList<int>{7} << 1;
        QTest::newRow("id 0 is not acknowledged") << Wire::frame(0, query) << 0 << QList<int>{} << 1;
        QTest::newRow("wrong checksum") << badSum(Wire::frame(7, query)) << 0 << QList<int>{} << 0;
        // The garbage ends with 65 82, the first two bytes of an acknowledgement. The reader has
        // to give up on that beginning when the next byte does not continue it, and still find the
        // frame.
        QTest::newRow("garbage before") << hex("00 11 65 82") + Wire::frame(8, query) << 0 << QList<int>{8} << 1;
        QTest::newRow("split in chunks") << Wire::frame(9, query) << 3 << QList<int>{9} << 1;
        QTest::newRow("joined frames") << Wire::frame(10, hex("f07f")) + Wire::frame(11, query) << 0
                                       << QList<int>{10, 11} << 1;
        QTest::newRow("length 0") << marker + hex("0c 0000") + Wire::frame(12, query) << 0 << QList<int>{12} << 1;
        // Waiting for the ffff bytes this header announces would swallow the good frame behind it.
        // Both this row and the one with length 0 expect that only the second frame counts.
        QTest::newRow("length too large") << marker + hex("0d ffff") + Wire::frame(13, query) << 0
                                          << QList<int>{13} << 1;
        QTest::newRow("bad frame then good") << badSum(Wire::frame(14, query)) + Wire::frame(15, query) << 0
                                             << QList<int>{15} << 1;
        QTest::newRow("resent frame applied again") << Wire::frame(16, query) + Wire::frame(16, query) << 0
                                                    << QList<int>{16, 16} << 2;
    }
    void framing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, chunk);
        QFETCH(QList<int>, acks);
        QFETCH(int, identities);
        Emulator emu;
        QVERIFY(emu.startTcp());
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        if (chunk > 0) {
            for (int i = 0; i < bytes.size(); i += chunk) {
                pc.write(bytes.mid(i, chunk));
                settle(30);
            }
        } else {
            pc.write(bytes);
        }
        // This wait ends as soon as the expected numbers are reached, at once for a row that
        // expects nothing. The quiet period after it gives surplus acknowledgements or answers
        // time to show up, and the exact comparisons then catch them.
        waitUntil([&] { return pc.acks().size() >= acks.size() && pc.framesStartingWith(hex("f7")).size() >= identities; },
                  5000);
        quiet(500);
        QCOMPARE(pc.acks(), acks);
        const QList<Event> answers = pc.framesStartingWith(hex("f7"));
        QCOMPARE(answers.size(), identities);
        if (identities) {
            QCOMPARE(answers.first().payload, hex("f71216"));
            QVERIFY(answers.first().id >= 1 && answers.first().id <= 250);
            QVERIFY(answers.first().sumOk);
        }
    }

    // Identity, link, dump and status as the connect sequence meets them; the
    // dump read by the store's parser reproduces the console's records.
    void connectAndDump()
    {
        Emulator emu;
        // A random state is used so that the dump is not just factory values. The reports are set
        // to 100 ms but must not start before the poll: the exact list of frames below would show
        // an early one.
        QVERIFY(emu.startTcp({QStringLiteral("--random-state"), QStringLiteral("7"),
                              QStringLiteral("--status-ms"), QStringLiteral("100")}));
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        pc.send(2, hex("fff7"));
        QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("f7")).isEmpty(); }, 5000));
        pc.send(3, hex("f07f"));
        QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("f1")).isEmpty(); }, 5000));
        QCOMPARE(pc.framesStartingWith(hex("f1")).first().payload, hex("f1f07f"));
        pc.send(4, hex("fff200"));
        QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("f200")).isEmpty(); }, 10000));

        const QList<Event> frames = pc.frames();
        QStringList kinds;
        // Shortens each payload to a name: one byte for codes other than F2, two for the F2 00
        // dump, three for the numbered parts such as F2 11 01.
        for (const Event& e : frames)
            kinds << QString::fromLatin1(e.payload.left(!e.payload.startsWith(hex("f2")) ? 1 : e.payload.at(1) ? 3 : 2).toHex());
        QCOMPARE(kinds, QStringList({"f7", "f1", "f20100", "f21100", "f21101", "f21400", "f21401", "f21402",
                                     "f21403", "f200"}));
        // Neighbouring frames must differ in id and none may use 0, otherwise an acknowledgement
        // could not be matched to its frame.
        for (int i = 1; i < frames.size(); ++i)
            QVERIFY(frames.at(i).id != frames.at(i - 1).id && frames.at(i).id != 0);

        // The dump command writes exactly what the console sent.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("console.dump"));
        QCOMPARE(emu.command(QStringLiteral("dump ") + path), QStringLiteral("dump ok"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray dump = pc.framesStartingWith(hex("f200")).first().payload.mid(2);
        QCOMPARE(dump.size(), 1719);
        QCOMPARE(f.readAll(), dump);

        // Status reports after the poll, unacknowledged, with the player running.
        pc.send(0, hex("f57f"));
        pc.send(5, hex("fe02"));
        // The last report is the one checked, because reports sent before FE 02 was handled may
        // still show the player stopped at byte 35.
        QVERIFY(waitUntil([&] {
            const QList<Event> s = pc.framesStartingWith(hex("f2f5"));
            return s.size() >= 3 && s.last().payload.size() > 35 && s.last().payload.at(35) == 1;
        }, 5000));
        for (const Event& e : pc.framesStartingWith(hex("f2f5")))
            QCOMPARE(e.id, 0);
        pc.send(6, hex("f000"));
        // The first pause lets reports already on their way arrive before counting. The second
        // covers about ten report intervals of 100 ms, so reports that went on after F0 00 would
        // raise the count.
        quiet(500);
        const int count = pc.framesStartingWith(hex("f2f5")).size();
        quiet(1000);
        QCOMPARE(pc.framesStartingWith(hex("f2f5")).size(), count);
    }

    // Own frames: resent about every 300 ms, given up after the third sending.
    void resendAndGiveUp()
    {
        Emulator emu;
        QVERIFY(emu.startTcp());
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        pc.autoAck = false;
        // A connected socket on this side does not mean the emulator has taken the client yet, and
        // "send" without a client is answered with an error.
        settle(200);
        QCOMPARE(emu.command(QStringLiteral("send 01 03 be")), QStringLiteral("ok"));
        QVERIFY(waitUntil([&] { return pc.frames().size() >= 3; }, 5000));
        // With 300 ms between sendings, this pause leaves room for a fourth and fifth one; the
        // count must stay at 3.
        quiet(1500);
        const QList<Event> sent = pc.frames();
        QCOMPARE(sent.size(), 3);
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(sent.at(i).id, sent.first().id);
            QCOMPARE(sent.at(i).payload, hex("0103be"));
            const qint64 gap = sent.at(i).at - sent.at(i - 1).at;
            // The limits are wide around the nominal 300 ms because both processes can be held up
            // on a loaded machine. They still tell a timed resend from an immediate one.
            QVERIFY2(gap >= 150 && gap <= 2000, qPrintable(QString::number(gap)));
        }
        QVERIFY(emu.command(QStringLiteral("stats")).contains(QLatin1String("given-up=1")));

        // The next frame goes out once when it is acknowledged.
        pc.autoAck = true;
        QCOMPARE(emu.command(QStringLiteral("send 01 04 be")), QStringLiteral("ok"));
        quiet(1500);
        QCOMPARE(pc.framesStartingWith(hex("0104be")).size(), 1);
        QVERIFY(pc.framesStartingWith(hex("0104be")).first().id != sent.first().id);
    }

    // A late acknowledgement waits for its delay, or goes out as soon as the
    // frame is resent, whichever comes first; the resend is acknowledged late too.
    void ackOnResend()
    {
        Emulator emu;
        // The delay of 60 s is longer than any wait in this test, so an acknowledgement that does
        // arrive must have been released by the resend.
        QVERIFY(emu.startTcp({QStringLiteral("--ack-delay"), QStringLiteral("60000"), QStringLiteral("--ack-on-resend")}));
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        settle(100);
        pc.send(20, hex("fff7"));
        QVERIFY(waitUntil([&] { return !pc.frames().isEmpty(); }, 5000));
        quiet(300);
        QVERIFY(pc.acks().isEmpty());
        pc.send(20, hex("fff7"));
        QVERIFY(waitUntil([&] { return !pc.acks().isEmpty(); }, 5000));
        quiet(300);
        // Exactly one acknowledgement for two sendings: the resend releases the first one, while
        // its own is held back for the delay.
        QCOMPARE(pc.acks(), QList<int>{20});
    }

    void faults_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("acked");
        QTest::addColumn<int>("minAckDelay");
        // Tells the body how to judge the answer: one frame equal to reply, no frame at all,
        // frames with a bad checksum, or a dump that begins like reply but is cut short.
        QTest::addColumn<QString>("check"); // exact, none, badsum, short
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("wrong identity") << QStringList{"--identity", "1215"} << hex("fff7") << true << 0 << "exact" << hex("f71215");
        QTest::newRow("identity too short") << QStringList{"--identity", "12"} << hex("fff7") << true << 0 << "exact" << hex("f712");
        QTest::newRow("link refused") << QStringList{"--refuse-link"} << hex("f07f") << true << 0 << "exact" << hex("f1f07e");
        QTest::newRow("identity stalled") << QStringList{"--stall", "identity"} << hex("fff7") << true << 0 << "none" << QByteArray();
        QTest::newRow("connect stalled") << QStringList{"--stall", "connect"} << hex("f07f") << true << 0 << "none" << QByteArray();
        QTest::newRow("dump stalled") << QStringList{"--stall", "dump"} << hex("fff200") << true << 0 << "none" << QByteArray();
        QTest::newRow("short dump") << QStringList{"--short-dump"} << hex("fff200") << true << 0 << "short" << hex("f200");
        QTest::newRow("no acknowledgement") << QStringList{"--no-ack"} << hex("fff7") << false << 0 << "exact" << hex("f71216");
        // The lower bound of 450 ms is less than the 600 ms asked for, to allow for timer
        // inaccuracy, yet an undelayed acknowledgement would still fail it.
        QTest::newRow("late acknowledgement") << QStringList{"--ack-delay", "600"} << hex("fff7") << true << 450 << "exact" << hex("f71216");
        QTest::newRow("corrupt checksum") << QStringList{"--corrupt-checksum"} << hex("fff7") << true << 0 << "badsum" << hex("f71216");
        QTest::newRow("echo") << QStringList{} << hex("0103be") << true << 0 << "exact" << hex("0103be");
        QTest::newRow("no echo") << QStringList{"--no-echo"} << hex("0103be") << true << 0 << "none" << QByteArray();
    }
    void faults()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, payload);
        QFETCH(bool, acked);
        QFETCH(int, minAckDelay);
        QFETCH(QString, check);
        QFETCH(QByteArray, reply);
        Emulator emu;
        QVERIFY(emu.startTcp(args));
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        settle(100);
        // Parameter frames count only while the link is up.
        const bool parameter = quint8(payload.at(0)) < 0xf0;
        if (parameter) {
            pc.send(19, hex("f07f"));
            QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("f1")).isEmpty(); }, 5000));
            // Removes the answer to the link request and the acknowledgement of id 19, so the
            // checks below see only what frame 20 caused.
            pc.events.clear();
        }
        const qint64 sentAt = pc.now();
        pc.send(20, payload);
        // Waits only for what the row expects. Where an acknowledgement or answer must be absent,
        // the quiet period below does the checking; its 800 ms would also cover a resend or two.
        waitUntil([&] { return (!acked || !pc.acks().isEmpty()) && (check == "none" || !pc.frames().isEmpty()); }, 5000);
        quiet(800);
        QCOMPARE(pc.acks(), acked ? QList<int>{20} : QList<int>{});
        if (minAckDelay)
            QVERIFY(pc.ackTime(20) - sentAt >= minAckDelay);
        const QList<Event> frames = pc.frames();
        if (check == "none") {
            QVERIFY(frames.isEmpty());
            return;
        }
        QVERIFY(!frames.isEmpty());
        const Event& last = frames.last();
        if (check == "short") {
            QVERIFY(last.payload.startsWith(reply));
            // A full dump has 1719 bytes and one without the 24 extras 1695. The limit is the
            // smaller size plus the two code bytes, so a dump that merely lacked the extras would
            // not pass as short.
            QVERIFY(last.payload.size() < 2 + 1695);
            return;
        }
        // A frame with a wrong checksum goes unacknowledged and is resent.
        if (check == "badsum")
            QVERIFY(frames.size() <= 3);
        else
            QCOMPARE(frames.size(), 1);
        for (const Event& e : frames) {
            QCOMPARE(e.payload, reply);
            QCOMPARE(e.sumOk, check != "badsum");
        }
    }

    // The first N acknowledgements are left out; the PC's resends of the same
    // frame are acknowledged and applied again, or once with --dedupe.
    void dropAcks_data()
    {
        QTest::addColumn<bool>("dedupe");
        QTest::addColumn<int>("answers");
        QTest::newRow("applied again") << false << 3;
        QTest::newRow("deduplicated") << true << 1;
    }
    void dropAcks()
    {
        QFETCH(bool, dedupe);
        QFETCH(int, answers);
        Emulator emu;
        QStringList args{QStringLiteral("--drop-acks"), QStringLiteral("2")};
        if (dedupe)
            args << QStringLiteral("--dedupe");
        QVERIFY(emu.startTcp(args));
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        // Three sendings with the same id, as a PC does when no acknowledgement comes. The first
        // two acknowledgements are dropped and the third goes out, so one is seen. The emulator
        // answers three times, or once when it recognises the repeats.
        for (int i = 0; i < 3; ++i) {
            pc.send(30, hex("fff7"));
            settle(400);
        }
        QVERIFY(waitUntil([&] { return !pc.acks().isEmpty(); }, 3000));
        quiet(300);
        QCOMPARE(pc.acks(), QList<int>{30});
        QCOMPARE(pc.framesStartingWith(hex("f7")).size(), answers);
        const QString stats = emu.command(QStringLiteral("stats"));
        QVERIFY2(stats.contains(QLatin1String("repeats=2")) && stats.contains(QLatin1String("acks-dropped=2")),
                 qPrintable(stats));
    }

    // Refused frames are counted in the stats.
    void refusalsCounted()
    {
        Emulator emu;
        QVERIFY(emu.startTcp());
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        pc.send(2, hex("0103be"));   // before the link is up
        pc.send(3, hex("f07f"));
        pc.send(4, hex("0103"));     // too short
        pc.send(5, hex("01 16 be")); // no such channel
        pc.send(6, hex("f2 00 00")); // not a whole-state image
        pc.send(7, hex("0103be"));
        // Frames are handled in the order sent, so the echo of the last one shows that the five
        // before it are done and the counters are final.
        QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("0103")).isEmpty(); }, 5000));
        quiet(200);
        // One echo in total: the same fader command sent before the link was up and the short one
        // produced none.
        QCOMPARE(pc.framesStartingWith(hex("0103")).size(), 1);
        // The two wrong lengths are ids 4 and 6, the invalid one is id 5 with channel 22, and the
        // offline one is id 2.
        const QString stats = emu.command(QStringLiteral("stats"));
        QVERIFY2(stats.contains(QLatin1String("wrong-length=2")) && stats.contains(QLatin1String("offline=1"))
                     && stats.contains(QLatin1String("invalid=1")),
                 qPrintable(stats));
    }

    void commandErrors_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("bad hex") << "send zz";
        QTest::newRow("odd hex") << "send 012";
        QTest::newRow("no payload") << "send";
        // The payload is well formed; the command fails because no client is connected in this
        // test.
        QTest::newRow("no client") << "send 0103be";
        QTest::newRow("echo of no channel") << "echo 1 99 0 5";
        QTest::newRow("echo without value") << "echo 1 3 0";
        QTest::newRow("echo with a word") << "echo 1 three 0 5";
        QTest::newRow("state without path") << "state";
        QTest::newRow("state unwritable") << "state /nonexistent-dir/x.qv";
        QTest::newRow("dump without path") << "dump";
        QTest::newRow("effect part out of range") << "fx-part 15 6";
        QTest::newRow("gains of no channel") << "eq-gains 40";
        QTest::newRow("link status without value") << "link-status 0";
        QTest::newRow("unknown") << "bogus";
    }
    void commandErrors()
    {
        QFETCH(QString, line);
        Emulator emu;
        QVERIFY(emu.startTcp());
        QVERIFY2(emu.command(line).startsWith(QLatin1String("err ")), qPrintable(line));
        // A rejected line must not end the emulator or leave extra output behind: the next command
        // still gets its own reply.
        QCOMPARE(emu.command(QStringLiteral("stats")).left(3), QStringLiteral("ok "));
    }

    void commands()
    {
        Emulator emu;
        QVERIFY(emu.startTcp());
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        // Waits for the emulator itself to report the client, since the commands below fail
        // without one.
        QVERIFY(waitUntil([&] { return emu.command(QStringLiteral("stats")).contains(QLatin1String("client=1")); }, 5000));

        QCOMPARE(emu.command(QStringLiteral("send f3 01 07")), QStringLiteral("ok"));
        QCOMPARE(emu.command(QStringLiteral("raw ") + QString::fromLatin1(Wire::frame(0, hex("fa")).toHex())),
                 QStringLiteral("ok"));
        // The arguments are code, channel, index and values. 190 is be hex; a fader has no index,
        // so the 0 does not appear in the message. In the next command the index 14 becomes 0e and
        // 16000 becomes the two bytes 3e 80.
        QCOMPARE(emu.command(QStringLiteral("echo 1 3 0 190")), QStringLiteral("ok 0103be"));
        QCOMPARE(emu.command(QStringLiteral("echo 9 0x11 14 120 10 16000")), QStringLiteral("ok 09110e780a3e80"));
        const QString random = emu.command(QStringLiteral("echo-random"));
        QVERIFY(random.startsWith(QLatin1String("ok ")));
        const QByteArray randomPayload = QByteArray::fromHex(random.mid(3).toLatin1());
        // Five commands, five frames in the same order: send, raw, two echoes and the random one.
        // The raw frame was built with id 0 and arrives with it, so it is not given an id on the
        // way.
        QVERIFY(waitUntil([&] { return pc.frames().size() >= 5; }, 5000));
        QCOMPARE(pc.frames().at(0).payload, hex("f30107"));
        QCOMPARE(pc.frames().at(1).payload, hex("fa"));
        QCOMPARE(pc.frames().at(1).id, 0);
        QCOMPARE(pc.frames().at(2).payload, hex("0103be"));
        QCOMPARE(pc.frames().at(4).payload, randomPayload);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.qv"));
        QCOMPARE(emu.command(QStringLiteral("state ") + path), QStringLiteral("state ok"));
        QCOMPARE(QFileInfo(path).size(), qint64(1438));
        // The same path is used again on purpose: the file must end up with the dump's 1719 bytes,
        // replacing the state image and not adding to it.
        QCOMPARE(emu.command(QStringLiteral("dump ") + path), QStringLiteral("dump ok"));
        QCOMPARE(QFileInfo(path).size(), qint64(1719));

        // Console messages on demand; the PC's answer to the ping is recorded.
        pc.events.clear();
        QCOMPARE(emu.command(QStringLiteral("ping")), QStringLiteral("ok fff7"));
        QCOMPARE(emu.command(QStringLiteral("link-status 0 0")), QStringLiteral("ok f10000"));
        QCOMPARE(emu.command(QStringLiteral("eq-gains 15")), QStringLiteral("ok f2090f017878787878"));
        QVERIFY(emu.command(QStringLiteral("fx-part 16 5")).startsWith(QLatin1String("ok f2a01005")));
        QVERIFY(waitUntil([&] { return pc.frames().size() >= 4; }, 5000));
        pc.send(40, hex("f7 0c 02"));
        // The answer F7 0C 02 is not echoed, so the statistics are asked until they show its last
        // byte, 2.
        QVERIFY(waitUntil([&] { return emu.command(QStringLiteral("stats")).contains(QLatin1String("pc-link=2")); }, 5000));

        QCOMPARE(emu.command(QStringLiteral("drop")), QStringLiteral("ok"));
        QVERIFY(waitUntil([&] { return sock.state() == QAbstractSocket::UnconnectedState; }, 5000));
        QCOMPARE(emu.command(QStringLiteral("quit")), QStringLiteral("ok"));
        QVERIFY(waitUntil([&] { return emu.proc.state() == QProcess::NotRunning; }, 5000));
        QCOMPARE(emu.proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(emu.proc.exitCode(), 0);
    }

    // The executable's line delay: the acknowledgement and the answer come
    // back no sooner than twice the delay, the console's own message no
    // sooner than once, and the status reports keep their place.
    void linkDelay()
    {
        const int delay = 200;
        Emulator emu;
        QVERIFY(emu.startTcp({QStringLiteral("--link-delay"), QString::number(delay), QStringLiteral("--status-ms"),
                              QStringLiteral("50")}));
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        QVERIFY(waitUntil([&] { return emu.command(QStringLiteral("stats")).contains(QLatin1String("client=1")); }, 5000));
        // The time is taken before sending, so delays in the test itself only lengthen the
        // measured span and cannot make the lower bound fail. The bound is 400 ms: 200 for the way
        // there and 200 for the way back.
        const qint64 sentAt = pc.now();
        pc.send(20, hex("fff7"));
        QVERIFY(waitUntil([&] { return !pc.acks().isEmpty() && !pc.framesStartingWith(hex("f7")).isEmpty(); }, 5000));
        QVERIFY(pc.ackTime(20) - sentAt >= 2 * delay);
        QVERIFY(pc.framesStartingWith(hex("f7")).first().at - sentAt >= 2 * delay);
        QCOMPARE(pc.framesStartingWith(hex("f7")).first().payload, hex("f71216"));

        const qint64 pingAt = pc.now();
        QCOMPARE(emu.command(QStringLiteral("ping")), QStringLiteral("ok fff7"));
        QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("fff7")).isEmpty(); }, 5000));
        // This message starts at the emulator and crosses the line once, hence a single delay.
        QVERIFY(pc.framesStartingWith(hex("fff7")).first().at - pingAt >= delay);

        // Connected and polled: the reports start no sooner than the poll's delay.
        pc.send(21, hex("f07f"));
        QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("f1f07f")).isEmpty(); }, 5000));
        const qint64 pollAt = pc.now();
        pc.send(22, hex("f57f"));
        QVERIFY(waitUntil([&] { return pc.framesStartingWith(hex("f2f5")).size() >= 3; }, 5000));
        // Reports are due every 50 ms, far less than the bound, so the 400 ms can only come from
        // the line: one delay for the poll to arrive and one for the first report to return.
        QVERIFY(pc.framesStartingWith(hex("f2f5")).first().at - pollAt >= 2 * delay);
        QList<int> acks = pc.acks();
        QCOMPARE(acks.mid(0, 3), (QList<int>{20, 21, 22}));
    }

    // "help" lists the line commands, each one the emulator takes.
    void helpListsLineCommands()
    {
        Emulator emu;
        QVERIFY(emu.startTcp());
        QCOMPARE(emu.command(QStringLiteral("help")), QStringLiteral("ok line commands:"));
        QStringList verbs;
        // Reads until "quit", which has to be the last command listed: lines after it would stay
        // unread and be taken for replies below. An empty line means a timeout or an ended process
        // and stops the loop with a failure.
        while (!verbs.contains(QLatin1String("quit"))) {
            const QString l = emu.line();
            QVERIFY2(!l.isEmpty(), qPrintable(verbs.join(QLatin1Char(' '))));
            verbs << l.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        }
        for (const char* verb : {"send", "raw", "state", "dump", "records", "ping", "eq-gains", "fx-part",
                                 "link-status", "echo", "console", "echo-random", "stats", "drop-acks", "stall",
                                 "hold", "drop", "help"})
            QVERIFY2(verbs.contains(QLatin1String(verb)), verb);
        for (const QString& verb : verbs) {
            // "quit" would end the process in the middle of the loop, and "help" would print many
            // lines where command() reads one.
            if (verb == QLatin1String("quit") || verb == QLatin1String("help"))
                continue;
            // The verbs are sent without arguments, so many may answer with an error. Only the one
            // for an unknown command counts as a failure here.
            const QString reply = emu.command(verb);
            QVERIFY2(!reply.startsWith(QLatin1String("err unknown command")), qPrintable(verb + QLatin1String(": ") + reply));
        }
        QCOMPARE(emu.command(QStringLiteral("quit")), QStringLiteral("ok"));
    }

    // Beside an editor (run.sh --console), the emulator ends once the editor has
    // ended, also while the editor's parent has not reaped it yet.
    void endsWithTheEditor_data()
    {
        QTest::addColumn<bool>("reaped");
        QTest::newRow("editor ended and reaped") << true;
        QTest::newRow("editor ended, not yet reaped") << false;
    }
    void endsWithTheEditor()
    {
        QFETCH(bool, reaped);
        // The editor's stand-in: a sleep, ended by the test, or one whose parent never waits for it.
        QProcess editor;
        // In the first form exec keeps the process id, so the printed id is QProcess's own child,
        // which it reaps when it ends. In the second the shell starts a background sleep, prints
        // its id and becomes another sleep that never waits, so the killed process stays a zombie.
        editor.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"), reaped ? QStringLiteral("echo $$; exec sleep 60")
                                                   : QStringLiteral("sleep 60 & echo $!; exec sleep 60")});
        QVERIFY(editor.waitForStarted(5000));
        QVERIFY(waitUntil([&] { return editor.canReadLine(); }, 5000));
        const qint64 pid = editor.readLine().trimmed().toLongLong();
        QVERIFY(pid > 0);

        Emulator emu;
        emu.keepStderr = true;
        QVERIFY(emu.startTcp({QStringLiteral("--editor-pid"), QString::number(pid)}));
        QVERIFY(emu.command(QStringLiteral("stats")).startsWith(QLatin1String("ok ")));
        QCOMPARE(emu.proc.state(), QProcess::Running);

        if (reaped) {
            editor.kill();
            QVERIFY(editor.waitForFinished(5000));
        } else {
            QVERIFY(::kill(pid_t(pid), SIGKILL) == 0);
        }
        // A zombie still has its process id, and kill() with signal 0 still succeeds on it, so a
        // check of that kind alone would keep the emulator running in the second row.
        QVERIFY(waitUntil([&] { return emu.proc.state() == QProcess::NotRunning; }, 5000));
        QCOMPARE(emu.proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(emu.proc.exitCode(), 0);
        const QByteArray said = emu.proc.readAllStandardError();
        QVERIFY2(said.contains("the editor (process " + QByteArray::number(pid) + ") has gone"), said.constData());
        if (!reaped) {
            // The outer sleep is still alive in this case, since only its child was killed.
            editor.kill();
            editor.waitForFinished(5000);
        }
    }

    void newClientReplacesOld()
    {
        Emulator emu;
        QVERIFY(emu.startTcp());
        QTcpSocket first;
        first.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(first.waitForConnected(5000));
        // Gives the emulator time to take the first client, so that the second connection really
        // replaces one.
        settle(200);
        QTcpSocket second;
        second.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(second.waitForConnected(5000));
        QVERIFY(waitUntil([&] { return first.state() == QAbstractSocket::UnconnectedState; }, 5000));
        Peer pc(&second);
        pc.send(2, hex("fff7"));
        QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("f7")).isEmpty(); }, 5000));
    }

    void randomEchoOption()
    {
        Emulator emu;
        QVERIFY(emu.startTcp({QStringLiteral("--random-echo"), QStringLiteral("40"), QStringLiteral("--seed"), QStringLiteral("3")}));
        QTcpSocket sock;
        sock.connectToHost(QHostAddress::LocalHost, emu.port);
        QVERIFY(sock.waitForConnected(5000));
        Peer pc(&sock);
        QVERIFY(waitUntil([&] { return pc.frames().size() >= 8; }, 10000));
        // The payloads are random, so only general rules are checked: a good sum, an id that asks
        // for acknowledgement, and a code in the parameter range 1 to 58.
        for (const Event& e : pc.frames()) {
            QVERIFY(e.sumOk && e.id != 0);
            const int code = quint8(e.payload.at(0));
            QVERIFY2(code >= 1 && code <= 58, qPrintable(QString::number(code)));
        }
        quiet(300);
        // The Peer acknowledges these frames, so none should have run out of sendings.
        QVERIFY(emu.command(QStringLiteral("stats")).contains(QLatin1String("given-up=0")));
    }

    // The serial side: a pseudo-terminal of its own, and an end of a socat pair.
    void serialLines_data()
    {
        QTest::addColumn<bool>("socatPair");
        QTest::newRow("pty") << false;
        QTest::newRow("socat pair") << true;
    }
    void serialLines()
    {
        QFETCH(bool, socatPair);
        QTemporaryDir dir;
        QProcess socat;
        Emulator emu;
        QString linePath;
        if (socatPair) {
            const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
            socat.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                                  QStringLiteral("pty,raw,echo=0,link=") + a,
                                                  QStringLiteral("pty,raw,echo=0,link=") + b});
            QVERIFY(socat.waitForStarted(5000));
            // Both links must exist before the emulator opens one end: socat has started well
            // before its pseudo-terminals are ready.
            QVERIFY(waitUntil([&] { return QFileInfo::exists(a) && QFileInfo::exists(b); }, 5000));
            QCOMPARE(emu.start({QStringLiteral("--serial"), a}), QStringLiteral("serial ") + a);
            linePath = b;
        } else {
            const QString l = emu.start({QStringLiteral("--pty")});
            QVERIFY2(l.startsWith(QLatin1String("pty /")), qPrintable(l));
            // Skips the four characters of "pty " to get the device path.
            linePath = l.mid(4);
        }
        QSerialPort port(linePath);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        port.setBaudRate(QSerialPort::Baud115200);
        Peer pc(&port);
        pc.send(2, hex("fff7"));
        QVERIFY(waitUntil([&] { return !pc.framesStartingWith(hex("f7")).isEmpty(); }, 5000));
        QCOMPARE(pc.acks(), QList<int>{2});
        QCOMPARE(pc.framesStartingWith(hex("f7")).first().payload, hex("f71216"));
        port.close();
        if (socatPair) {
            socat.kill();
            socat.waitForFinished(3000);
        }
    }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        // Exit code 2 stands for a command line that is refused, with the usage on the error
        // output; 1 for a valid one whose device cannot be opened; 0 for help, with the usage on
        // standard output.
        QTest::addColumn<int>("exitCode");
        QTest::newRow("help") << QStringList{"--help"} << 0;
        QTest::newRow("no transport") << QStringList{} << 2;
        QTest::newRow("port missing") << QStringList{"--tcp"} << 2;
        QTest::newRow("port too large") << QStringList{"--tcp", "70000"} << 2;
        QTest::newRow("two transports") << QStringList{"--tcp", "0", "--pty"} << 2;
        QTest::newRow("unknown step") << QStringList{"--tcp", "0", "--stall", "nothing"} << 2;
        QTest::newRow("bad identity") << QStringList{"--tcp", "0", "--identity", "zz"} << 2;
        QTest::newRow("unknown option") << QStringList{"--tcp", "0", "--bogus"} << 2;
        QTest::newRow("delayed code of two bytes") << QStringList{"--tcp", "0", "--ack-delay-code", "fefe"} << 2;
        QTest::newRow("link delay without milliseconds") << QStringList{"--tcp", "0", "--link-delay"} << 2;
        QTest::newRow("negative link delay") << QStringList{"--tcp", "0", "--link-delay", "-5"} << 2;
        QTest::newRow("editor pid missing") << QStringList{"--tcp", "0", "--editor-pid"} << 2;
        QTest::newRow("editor pid 0") << QStringList{"--tcp", "0", "--editor-pid", "0"} << 2;
        QTest::newRow("no such device") << QStringList{"--serial", "/nonexistent/tty"} << 1;
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QProcess proc;
        proc.start(QStringLiteral(ORVEK_EMULATOR_PATH), args);
        // An emulator that accepted a bad command line would keep running, and this wait would
        // then fail instead of the exit code comparison.
        QVERIFY(proc.waitForFinished(10000));
        QCOMPARE(proc.exitCode(), exitCode);
        if (exitCode == 0) {
            const QByteArray usage = proc.readAllStandardOutput();
            QVERIFY(usage.startsWith("Usage: orvek-emulator"));
            QVERIFY(usage.contains("--link-delay MS"));
        }
        else if (exitCode == 2)
            QVERIFY(proc.readAllStandardError().contains("Usage: orvek-emulator"));
    }
};

QTEST_GUILESS_MAIN(TestEmulatorProcess)
#include "tst_emulator_process.moc"
