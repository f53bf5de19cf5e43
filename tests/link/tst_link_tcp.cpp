// The link against a TCP peer on 127.0.0.1: opening, receiving, the send queue,
// resends and give-up.

#include <QtTest>
#include <QTcpServer>
#include <QTcpSocket>

#include "linkpeer.h"
#include "testtime.h"

namespace {

// A chunk of receive() that sends nothing: a further silence of ms.
const QByteArray kPause("pause ");
QByteArray pause(int ms) { return kPause + QByteArray::number(ms); }

} // namespace

class TestLinkTcp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void reopenAndClose();
    void receive_data();
    void receive();
    void sendQueue();
    void orderSensitive_data();
    void orderSensitive();
    void replacedReported_data();
    void replacedReported();
    void resendAndGiveUp_data();
    void resendAndGiveUp();
    void rawWrite();
    void cutFrameHoldsNothingBack();
    void closeAfterQueue_data();
    void closeAfterQueue();
    void sameIdAfterResend_data();
    void sameIdAfterResend();

private:
    // Opens the link on the server and attaches the peer to the accepted socket.
    void connectPeer();

    LinkSignals* sig = nullptr;
    QTcpServer* server = nullptr;
    QTcpSocket* socket = nullptr;
    LinkPeer* peer = nullptr;
};

void TestLinkTcp::initTestCase()
{
    sig = new LinkSignals;
}

void TestLinkTcp::init()
{
    linkClose();
    sig->clear();
    server = new QTcpServer;
    QVERIFY(server->listen(QHostAddress::LocalHost, 0));
}

void TestLinkTcp::cleanup()
{
    linkClose();
    delete peer;
    peer = nullptr;
    delete socket;
    socket = nullptr;
    delete server;
    server = nullptr;
}

void TestLinkTcp::connectPeer()
{
    linkOpenTcp(QStringLiteral("127.0.0.1"), server->serverPort());
    QCOMPARE(sig->waitInit(), 2);
    QVERIFY(server->hasPendingConnections() || server->waitForNewConnection(5000));
    socket = server->nextPendingConnection();
    QVERIFY(socket);
    peer = new LinkPeer(socket);
}

void TestLinkTcp::opening_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("port"); // -1: the test server, 0: a closed port
    QTest::addColumn<int>("status");
    QTest::newRow("tcp") << "127.0.0.1" << -1 << 2;
    QTest::newRow("tcp closed port") << "127.0.0.1" << 0 << -2;
    QTest::newRow("tcp port out of range") << "127.0.0.1" << 70000 << -2;
    QTest::newRow("serial missing") << "/nonexistent/ttyX" << -2 << -1;
}

void TestLinkTcp::opening()
{
    QFETCH(QString, target);
    QFETCH(int, port);
    QFETCH(int, status);
    if (port == -2) {
        linkOpenSerial(target);
    } else {
        if (port == -1) {
            port = server->serverPort();
        } else if (port == 0) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
            port = closed.serverPort();
        }
        linkOpenTcp(target, port);
    }
    QCOMPARE(sig->waitInit(), status);
    const bool open = status > 0;
    QCOMPARE(link()->isConnect(), open);
    QCOMPARE(link()->getConnectionStatus(), open ? 0 : -1);
    if (port == server->serverPort())
        QVERIFY(server->hasPendingConnections() || server->waitForNewConnection(5000));
}

// init while open drops the old connection; Close while closed is harmless;
// frames written while closed are gone.
void TestLinkTcp::reopenAndClose()
{
    connectPeer();
    QTcpSocket* first = socket;
    linkOpenTcp(QStringLiteral("127.0.0.1"), server->serverPort());
    QCOMPARE(sig->waitInit(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(first->state(), QAbstractSocket::UnconnectedState, testtime::ceiling(5000));
    QCOMPARE(link()->getConnectionStatus(), 0);

    linkClose();
    QCOMPARE(link()->getConnectionStatus(), -1);
    QVERIFY(!link()->isConnect());
    linkClose();
    QCOMPARE(link()->getConnectionStatus(), -1);

    linkSend(frame(2, "01017f"));
    linkRawWrite(frame(0, "f57f"));
    QVERIFY(server->hasPendingConnections() || server->waitForNewConnection(5000));
    delete server->nextPendingConnection();
    delete peer;
    peer = nullptr;
    delete first;
    socket = nullptr;
    connectPeer();
    QTest::qWait(testtime::quiet(800));
    QCOMPARE(peer->raw.toHex(' '), QByteArray());
}

void TestLinkTcp::receive_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("responses");
    QTest::addColumn<QString>("acks");

    using L = QList<QByteArray>;
    const QByteArray f = frame(9, "0102037f");
    QTest::newRow("acknowledged") << L{frame(7, "f1f07f")} << QStringList{"f1f07f"} << "A07";
    QTest::newRow("id 0 not acknowledged") << L{frame(0, "f50102")} << QStringList{"f50102"} << "";
    QTest::newRow("bad checksum ignored") << L{frame(7, "f1f07e").left(12) + char(0)} << QStringList{} << "";
    QTest::newRow("length 1") << L{frame(3, "")} << QStringList{""} << "A03";
    QTest::newRow("length 0 skipped") << L{hex("c56735313130 04 0000")} << QStringList{} << "";
    QTest::newRow("split over ticks") << L{f.left(5), f.mid(5, 6), f.mid(11)} << QStringList{"0102037f"} << "A09";
    QTest::newRow("two in one read") << L{frame(1, "0101") + frame(2, "0202")} << QStringList{"0101", "0202"}
                                     << "A01 A02";
    QTest::newRow("ack bytes in payload") << L{frame(5, "200f01658248")} << QStringList{"200f01658248"} << "A05";
    // The console's resend of a frame whose acknowledgement it missed: acknowledged
    // again, handed on once; the same payload under another id is a frame of its own.
    QTest::newRow("resent by the console") << L{frame(6, "f30107"), frame(6, "f30107")} << QStringList{"f30107"}
                                           << "A06 A06";
    QTest::newRow("resent after a status") << L{frame(6, "f6010203"), frame(0, "f50102"), frame(6, "f6010203")}
                                           << QStringList{"f6010203", "f50102"} << "A06 A06";
    QTest::newRow("same payload, next id") << L{frame(6, "f30107"), frame(7, "f30107")}
                                           << QStringList{"f30107", "f30107"} << "A06 A07";
    QTest::newRow("same id, other payload") << L{frame(6, "f30107"), frame(6, "f30105")}
                                            << QStringList{"f30107", "f30105"} << "A06 A06";
    // A copy counts as the resend only within the console's resend interval
    // after our acknowledgement (a data block's is the longer); a console that
    // gives its messages one id sends the same frame again later.
    QTest::newRow("same frame, past the resend interval") << L{frame(6, "f30107"), pause(1000), frame(6, "f30107")}
                                                          << QStringList{"f30107", "f30107"} << "A06 A06";
    QTest::newRow("resent, then again past the resend interval")
        << L{frame(6, "f71216"), frame(6, "f71216"), pause(1000), frame(6, "f71216")}
        << QStringList{"f71216", "f71216"} << "A06 A06 A06";
    const QByteArray block = frame(6, "f2a00f00ff0102030405");
    QTest::newRow("data block resent within its longer interval") << L{block, pause(750), block}
                                                                  << QStringList{"f2a00f00ff0102030405"} << "A06 A06";
}

void TestLinkTcp::receive()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, responses);
    QFETCH(QString, acks);
    connectPeer();
    for (const QByteArray& c : chunks) {
        if (c.startsWith(kPause)) {
            QTest::qWait(testtime::pace(c.mid(kPause.size()).toInt()));
            continue;
        }
        peer->send(c);
        QTest::qWait(testtime::pace(250)); // read on a tick of its own
    }
    // A last good frame: once it is answered, everything before it has been judged.
    peer->send(frame(0x77, "ff"));
    QTRY_VERIFY_WITH_TIMEOUT(peer->joined().endsWith("A77"), testtime::ceiling(10000));
    QTRY_COMPARE_WITH_TIMEOUT(sig->responses.size(), responses.size() + 1, testtime::ceiling(10000));
    QCOMPARE(sig->responseHex(), responses + QStringList{"ff"});
    QCOMPARE(peer->joined(), (acks + " A77").trimmed());
}

// One frame in flight; a newer frame with the same key replaces the queued one
// in its place; frames never merged and sub-parameters stay apart.
void TestLinkTcp::sendQueue()
{
    connectPeer();
    QSignalSpy acknowledged(link(), SIGNAL(acknowledged(QByteArray)));
    linkSend(frame(2, "fff200"));          // in flight, long time-out
    linkSend(frame(3, "010120"));          // queued
    linkSend(frame(4, "0901017810 03e8")); // band 1
    linkSend(frame(5, "0901027810 07d0")); // band 2
    linkSend(frame(6, "010130"));          // replaces id 3 in its place
    linkSend(frame(7, "2a2503"));          // DCA members are never merged
    linkSend(frame(8, "2a2504"));
    linkSend(frame(9, "fe02"));            // nor MP3 presses
    linkSend(frame(10, "fe02"));
    linkSend(frame(11, "01"));             // too short for its command
    linkSend(frame(12, "0e110040"));       // delay left
    linkSend(frame(13, "0e110141"));       // delay right
    linkSend(frame(14, "fff200"));         // same key as the one in flight: queued
    linkWrite(QByteArray(), frame(15, "010140")); // no acknowledgement given
    linkWrite(Wire::ack(16), QByteArray());
    QTest::qWait(testtime::quiet(300));
    QCOMPARE(peer->joined(), QString("F02:fff200"));

    // An acknowledgement for another id neither frees the link nor stops the
    // resend; one whose last byte is missing waits for it.
    peer->send(Wire::ack(0x63) + hex("658248"));
    QVERIFY(peer->waitItems(2, 8000));
    QCOMPARE(peer->joined(), QString("F02:fff200 F02:fff200"));
    peer->autoAck = true;
    peer->send(hex("02"));

    const QStringList want{"F02:fff200", "F02:fff200", "F06:010130", "F04:090101781003e8",
                           "F05:090102781007d0", "F07:2a2503", "F08:2a2504", "F09:fe02",
                           "F0a:fe02", "F0c:0e110040", "F0d:0e110141", "F0e:fff200"};
    QVERIFY(peer->waitItems(want.size(), 10000));
    QTest::qWait(testtime::quiet(700));
    QCOMPARE(peer->items(), want);
    QVERIFY(link()->isConnect());
    QCOMPARE(sig->exceptions.size(), 0);
    // Each frame is reported once its own acknowledgement has come.
    QStringList reported;
    for (const QList<QVariant>& a : acknowledged)
        reported << describeFrame(a.at(0).toByteArray());
    QStringList sent = want;
    sent.removeAt(1);
    QCOMPARE(reported, sent);
}

void TestLinkTcp::orderSensitive_data()
{
    QTest::addColumn<QStringList>("queued"); // payloads queued behind one in flight
    QTest::addColumn<QStringList>("sent");   // payloads as they reach the console
    const QStringList moves{"010110", "010120", "BARRIER", "010130"};
    const struct
    {
        const char* name;
        const char* payload;
    } barriers[] = {
        {"scene recall", "f30105"}, {"scene store", "f30005"}, {"state upload", "f2000102"},
        {"eq upload", "f2090100"},  {"eq reset", "fd01"},      {"copy", "f6010203"},
        {"preset recall", "1f0f03"}, {"block type", "1e0f0302"}, {"dca member", "2a2501"},
    };
    for (const auto& b : barriers) {
        QStringList q = moves;
        q.replace(2, QString::fromLatin1(b.payload));
        QTest::newRow(b.name) << q << QStringList{"010120", b.payload, "010130"};
    }
    QTest::newRow("merge after the barrier") << QStringList{"010110", "f30105", "010120", "020100", "010130"}
                                             << QStringList{"010110", "f30105", "010130", "020100"};
    QTest::newRow("no barrier") << QStringList{"010110", "0901017810 03e8", "010120"}
                                << QStringList{"010120", "090101781003e8"};
    QTest::newRow("preset stores in two slots") << QStringList{"210f150000", "210f160000"}
                                                << QStringList{"210f150000", "210f160000"};
    QTest::newRow("preset store twice in one slot") << QStringList{"210f150000", "210f150000"}
                                                    << QStringList{"210f150000"};
    // Stored again after a change: the store saves the change.
    QTest::newRow("preset store again after a change")
        << QStringList{"210f150000", "200f020340", "210f150000"} << QStringList{"200f020340", "210f150000"};
}

// A newer value never overtakes a command whose effect depends on what came
// before it.
void TestLinkTcp::orderSensitive()
{
    QFETCH(QStringList, queued);
    QFETCH(QStringList, sent);
    connectPeer();
    linkSend(frame(2, "fff200")); // in flight, long time-out
    quint8 id = 3;
    for (const QString& p : queued)
        linkSend(Wire::frame(id++, QByteArray::fromHex(p.toLatin1())));
    QVERIFY(peer->waitItems(1));
    peer->autoAck = true;
    peer->send(Wire::ack(2));
    QVERIFY(peer->waitItems(1 + sent.size()));
    QTest::qWait(testtime::quiet(500));
    QStringList got;
    for (const QString& item : peer->items().mid(1))
        got << item.section(QLatin1Char(':'), 1);
    QCOMPARE(got, sent);
}

void TestLinkTcp::replacedReported_data()
{
    QTest::addColumn<QStringList>("queued");   // payloads queued behind one in flight, ids from 3
    QTest::addColumn<QStringList>("replaced"); // the frames reported dropped for a newer one
    QTest::newRow("merged twice") << QStringList{"010120", "010130", "010120"}
                                  << QStringList{"F03:010120", "F04:010130"};
    QTest::newRow("other keys") << QStringList{"010120", "0901017810 03e8", "0901027810 07d0"} << QStringList{};
    QTest::newRow("behind a barrier") << QStringList{"010120", "f30105", "010130"} << QStringList{};
    QTest::newRow("compressor block") << QStringList{"0b020c020304", "0b020d020304"}
                                      << QStringList{"F03:0b020c020304"};
}

// A queued frame a newer one replaces is reported as built: it never goes out.
void TestLinkTcp::replacedReported()
{
    QFETCH(QStringList, queued);
    QFETCH(QStringList, replaced);
    connectPeer();
    QSignalSpy spy(link(), SIGNAL(replaced(QByteArray)));
    QVERIFY(spy.isValid());
    linkSend(frame(2, "fff200")); // in flight, long time-out
    quint8 id = 3;
    for (const QString& p : queued)
        linkSend(Wire::frame(id++, QByteArray::fromHex(p.toLatin1())));
    QVERIFY(peer->waitItems(1));
    peer->autoAck = true;
    peer->send(Wire::ack(2));
    QTest::qWait(testtime::quiet(500));
    QStringList got;
    for (const QList<QVariant>& a : spy)
        got << describeFrame(a.at(0).toByteArray());
    QCOMPARE(got, replaced);
}

void TestLinkTcp::resendAndGiveUp_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("minGap");
    QTest::addColumn<int>("maxGap");
    // Time-out of 3 ticks (resend on the 5th) and of 20 ticks (resend on the 22nd).
    QTest::newRow("ordinary frame") << frame(2, "010110") << 300 << 1500;
    QTest::newRow("data block") << frame(2, "fff200") << 1800 << 4500;
}

void TestLinkTcp::resendAndGiveUp()
{
    QFETCH(QByteArray, data);
    QFETCH(int, minGap);
    QFETCH(int, maxGap);
    connectPeer();
    QSignalSpy acknowledged(link(), SIGNAL(acknowledged(QByteArray)));
    linkSend(data);
    linkSend(frame(3, "020100")); // lost with the link

    QVERIFY(sig->exceptions.wait(testtime::ceiling(30000)));
    const qint64 gaveUp = peer->clock.elapsed();
    QCOMPARE(acknowledged.count(), 0);
    QCOMPARE(sig->exceptions.first().at(0).toInt(), -2);
    const QString once = describeFrame(data);
    QCOMPARE(peer->items(), (QStringList{once, once, once}));
    const qint64 t1 = peer->seen.at(0).ms, t2 = peer->seen.at(1).ms, t3 = peer->seen.at(2).ms;
    for (qint64 gap : {t2 - t1, t3 - t2, gaveUp - t3}) {
        QVERIFY2(gap >= minGap, qPrintable(QString::number(gap)));
        QVERIFY2(gap <= maxGap, qPrintable(QString::number(gap)));
    }
    QVERIFY(!link()->isConnect());
    QCOMPARE(link()->getConnectionStatus(), -1);
    QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, testtime::ceiling(5000));

    // A disconnect asked for after the give-up hears what that close dropped,
    // once.
    QSignalSpy drained(link(), SIGNAL(drainEnded(int)));
    linkCloseAfter(frame(4, "f000"), 750);
    QTRY_COMPARE_WITH_TIMEOUT(drained.count(), 1, testtime::ceiling(5000));
    linkCloseAfter(frame(5, "f000"), 750);
    QTRY_COMPARE_WITH_TIMEOUT(drained.count(), 2, testtime::ceiling(5000));
    QCOMPARE(drained.at(0).at(0).toInt(), 2);
    QCOMPARE(drained.at(1).at(0).toInt(), 0);

    // The queue went with the link.
    delete peer;
    peer = nullptr;
    delete socket;
    socket = nullptr;
    connectPeer();
    QTest::qWait(testtime::quiet(800));
    QCOMPARE(peer->joined(), QString());
}

// A raw write goes out unchanged, outside the queue, and is never resent.
void TestLinkTcp::rawWrite()
{
    connectPeer();
    linkSend(frame(2, "010110"));
    QVERIFY(peer->waitItems(1));
    linkRawWrite(frame(0, "f57f"));
    linkRawWrite(hex("0102"));
    QTRY_VERIFY_WITH_TIMEOUT(peer->raw.endsWith(hex("0102")), testtime::ceiling(5000));
    peer->send(Wire::ack(2));
    QTest::qWait(testtime::quiet(1200));
    QCOMPARE(peer->joined(), QString("F02:010110 F00:f57f"));
    QCOMPARE(peer->raw, frame(2, "010110") + frame(0, "f57f") + hex("0102"));
}

// The console restarts in the middle of a frame: the acknowledgements behind the
// cut header still free the queue, and its next good frame is handed on.
void TestLinkTcp::cutFrameHoldsNothingBack()
{
    connectPeer();
    peer->send(hex("c56735313130 07 0200 f2"));
    QTest::qWait(testtime::pace(250)); // read before the frames go out
    peer->autoAck = true;
    linkSend(frame(2, "010110"));
    linkSend(frame(3, "020100"));
    QVERIFY(peer->waitItems(2));
    QTest::qWait(testtime::quiet(1500));
    QCOMPARE(peer->joined(), QString("F02:010110 F03:020100"));
    QCOMPARE(sig->exceptions.size(), 0);
    QVERIFY(link()->isConnect());

    peer->send(frame(8, "f1f07f"));
    QTRY_COMPARE_WITH_TIMEOUT(sig->responseHex(), QStringList{"f1f07f"}, testtime::ceiling(5000));
    QTRY_VERIFY_WITH_TIMEOUT(peer->joined().endsWith("A08"), testtime::ceiling(5000));
}

void TestLinkTcp::closeAfterQueue_data()
{
    QTest::addColumn<bool>("acks");
    QTest::addColumn<int>("silentId"); // acknowledged but for this id
    QTest::addColumn<int>("withinMs"); // the close's deadline
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("minMs"); // from the request to the close
    QTest::addColumn<int>("maxMs");
    QTest::addColumn<int>("unacknowledged"); // changes the close reports lost
    QTest::newRow("acknowledged") << true << -1 << 750 << "F02:010110 F03:020100 F04:f000" << 0 << 1500 << 0;
    QTest::newRow("console silent") << false << -1 << 750 << "F02:010110 F02:010110 F04:f000" << 700 << 2000 << 2;
    // The request itself, given up on, is no change of the operator's.
    QTest::newRow("only the request unanswered") << true << 4 << 10000
                                                 << "F02:010110 F03:020100 F04:f000 F04:f000 F04:f000" << 900 << 6000
                                                 << 0;
}

// The last frame leaves behind everything queued before it; the link closes
// once it is acknowledged, or at the deadline with the last frame sent straight.
void TestLinkTcp::closeAfterQueue()
{
    QFETCH(bool, acks);
    QFETCH(int, silentId);
    QFETCH(int, withinMs);
    QFETCH(QString, sent);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    QFETCH(int, unacknowledged);
    connectPeer();
    peer->autoAck = acks;
    peer->silentId = silentId;
    QSignalSpy drained(link(), SIGNAL(drainEnded(int)));
    linkSend(frame(2, "010110"));
    linkSend(frame(3, "020100"));
    QElapsedTimer t;
    t.start();
    linkCloseAfter(frame(4, "f000"), withinMs);
    linkSend(frame(5, "010120")); // after the request: dropped
    QTRY_VERIFY_WITH_TIMEOUT(!link()->isConnect(), testtime::ceiling(5000));
    const qint64 closedAfter = t.elapsed();
    QVERIFY2(closedAfter >= minMs && closedAfter <= maxMs, qPrintable(QString::number(closedAfter)));
    QTRY_COMPARE_WITH_TIMEOUT(socket->state(), QAbstractSocket::UnconnectedState, testtime::ceiling(5000));
    QCOMPARE(peer->joined(), sent);
    QCOMPARE(sig->exceptions.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(drained.count(), 1, testtime::ceiling(5000));
    QCOMPARE(drained.first().at(0).toInt(), unacknowledged);
}

void TestLinkTcp::sameIdAfterResend_data()
{
    QTest::addColumn<QString>("lateAck"); // when the second copy's acknowledgement comes
    QTest::addColumn<QString>("sent");
    // Owed an acknowledgement, id 7 goes to no new frame: store 9 takes the next id.
    QTest::newRow("late ack while the next frame is in flight")
        << "next in flight" << "F07:f30008 F07:f30008 F08:f30009 F08:f30009";
    QTest::newRow("late ack before the next frame") << "before next" << "F07:f30008 F07:f30008 F07:f30009";
    QTest::newRow("late ack over 2 s later, id come round")
        << "after 2 s" << "F07:f30008 F07:f30008 F08:f30009 F08:f30009";
}

// Store 8 is resent because its acknowledgement is slow; store 9 follows with
// the same id (ids wrap). The acknowledgement of store 8's second copy never
// counts for store 9, however late it comes: store 9 is reported only on an
// acknowledgement of its own, and resent until it has one.
void TestLinkTcp::sameIdAfterResend()
{
    QFETCH(QString, lateAck);
    QFETCH(QString, sent);
    connectPeer();
    QSignalSpy acknowledged(link(), SIGNAL(acknowledged(QByteArray)));
    QSignalSpy counted(link(), SIGNAL(acknowledgedAfter(QByteArray,int)));
    QSignalSpy resent(link(), SIGNAL(resent(QByteArray)));
    const QByteArray store8 = frame(7, "f30008");
    const QByteArray store9 = frame(7, "f30009");
    linkSend(store8);
    QVERIFY(peer->waitItems(2)); // sent and resent
    if (lateAck == "before next") {
        peer->send(Wire::ack(7) + Wire::ack(7));
        QTRY_COMPARE_WITH_TIMEOUT(acknowledged.count(), 1, testtime::ceiling(5000));
        QTest::qWait(testtime::pace(200)); // the second copy's read, should it come on a later tick
        linkSend(store9);
        QVERIFY(peer->waitItems(3));
    } else {
        if (lateAck == "next in flight") {
            linkSend(store9);
            linkSync(); // store 9 queued behind store 8
        }
        peer->send(Wire::ack(7)); // the first copy's: store 8 done
        QTRY_COMPARE_WITH_TIMEOUT(acknowledged.count(), 1, testtime::ceiling(5000));
        if (lateAck == "after 2 s") {
            const qint64 resent = peer->seen.at(1).ms;
            QTRY_VERIFY_WITH_TIMEOUT(peer->clock.elapsed() - resent > 2100, testtime::ceiling(5000));
            linkSend(store9);
        }
        QVERIFY(peer->waitItems(3));
        peer->send(Wire::ack(7)); // the second copy's, late; store 9 lost on the line
        QVERIFY(peer->waitItems(4));
        QCOMPARE(acknowledged.count(), 1);
    }
    // Store 9 acknowledged under the id it went out with.
    peer->send(Wire::ack(peer->items().last().mid(1, 2).toInt(nullptr, 16)));
    QTRY_COMPARE_WITH_TIMEOUT(acknowledged.count(), 2, testtime::ceiling(5000));
    QTest::qWait(testtime::quiet(700));
    QCOMPARE(peer->joined(), sent);
    QCOMPARE(acknowledged.at(0).at(0).toByteArray(), store8);
    // Reported as it was built, whatever id it went out with.
    QCOMPARE(acknowledged.at(1).at(0).toByteArray(), store9);
    QCOMPARE(sig->exceptions.size(), 0);
    // Each with the copies of it that went out, each copy after the first told.
    QCOMPARE(counted.size(), 2);
    QCOMPARE(counted.at(0).at(1).toInt(), 2);
    QCOMPARE(counted.at(1).at(1).toInt(), sent.count(QStringLiteral("f30009")));
    QCOMPARE(resent.size(), sent.count(QStringLiteral("f3000")) - 2);
    QCOMPARE(resent.at(0).at(0).toByteArray(), store8);
}

QTEST_GUILESS_MAIN(TestLinkTcp)
#include "tst_link_tcp.moc"
