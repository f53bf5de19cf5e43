// Frame layout, receive parser and the send-side rules, without a device.

#include <QtTest>

#include "communicationexecute.h"
#include "frameparser.h"
#include "protocol.h"

using communication::CommunicationExecute;
using communication::FrameParser;

namespace {

// fromHex skips spaces, so a literal can be set out as marker, id, length, payload and checksum.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray frame(quint8 id, const char* payload) { return Wire::frame(id, hex(payload)); }

// Raises the last byte, the checksum, by one, wrapping from ff to 00; the length and payload stay
// right, so only the sum can fail. f must not be empty.
QByteArray badSum(QByteArray f)
{
    f[f.size() - 1] = char(f.at(f.size() - 1) + 1);
    return f;
}

// Works on a copy, so a frame shared by several rows stays intact. Offsets count from the marker:
// 6 is the id, 7 and 8 the length, 9 the first payload byte.
QByteArray insertAt(QByteArray f, int at, const QByteArray& bytes)
{
    f.insert(at, bytes);
    return f;
}

// "A05" for an acknowledgement of id 5, "F07:02007f" for a frame.
QString describe(const FrameParser::Item& item)
{
    const QString id = QString::asprintf("%02x", item.id);
    if (item.kind == FrameParser::Item::Ack)
        return QLatin1Char('A') + id;
    return QLatin1Char('F') + id + QLatin1Char(':') + QString::fromLatin1(item.payload.toHex());
}

// Takes items until next() has no more to give; bytes of an unfinished item stay in the parser for
// the next feed.
QString drain(FrameParser& parser)
{
    QStringList out;
    FrameParser::Item item;
    while (parser.next(&item))
        out << describe(item);
    return out.join(QLatin1Char(' '));
}

// Every item, read by read.
QString feedAll(FrameParser& parser, const QList<QByteArray>& chunks)
{
    // Draining after each chunk shows what is available at that point. Reads that give nothing are
    // left out, so the joined text has no stray spaces.
    QStringList got;
    for (const QByteArray& c : chunks) {
        parser.feed(c);
        const QString d = drain(parser);
        if (!d.isEmpty())
            got << d;
    }
    return got.join(QLatin1Char(' '));
}

} // namespace

// Each _data function fills the table for the test of the same name, which runs once per row. The
// names in QFETCH must match the columns.
class TestLinkParser : public QObject
{
    Q_OBJECT

private slots:
    void frameLayout_data();
    void frameLayout();
    void parse_data();
    void parse();
    void splitAnywhere();
    void incompleteFrame_data();
    void incompleteFrame();
    void garbageStaysBounded();
    void coalescingKey_data();
    void coalescingKey();
    void timeoutTicks_data();
    void timeoutTicks();
};

void TestLinkParser::frameLayout_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");
    // The length counts the checksum, so an empty payload has length 1 and sum 00.
    QTest::newRow("empty payload") << 1 << QByteArray() << hex("c56735313130 01 0001 00");
    QTest::newRow("fader") << 2 << hex("02007f") << hex("c56735313130 02 0004 02007f 81");
    // ff + f7 = 1f6, of which the low byte f6 is kept. The id fa is not part of the sum.
    QTest::newRow("sum wraps") << 250 << hex("fff7") << hex("c56735313130 fa 0003 fff7 f6");
    // 1500 payload bytes and the checksum make 1501, written 05dd with the high byte first. The
    // sum of 1500 ones is dc modulo 256.
    QByteArray bulk(1500, char(0x01));
    QTest::newRow("16-bit length") << 9 << bulk
        << (hex("c56735313130 09 05dd") + bulk + hex("dc"));
}

void TestLinkParser::frameLayout()
{
    QFETCH(int, id);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    QCOMPARE(Wire::frame(quint8(id), payload).toHex(' '), expected.toHex(' '));
    QCOMPARE(Wire::ack(id), hex("658248") + char(id));
    // Only the low byte of the id counts: 257 must give the same acknowledgement as 1.
    QCOMPARE(CommunicationExecute::getInstance()->ackFrame(id + 256), Wire::ack(id));
}

void TestLinkParser::parse_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QString>("items");
    // Bytes still buffered after the last chunk. It tells input that is waiting from input that
    // was dropped, as both give no items.
    QTest::addColumn<int>("left");

    using L = QList<QByteArray>;
    const QByteArray fader = frame(7, "02007f");
    QTest::newRow("one frame") << L{fader} << "F07:02007f" << 0;
    QTest::newRow("id 0") << L{frame(0, "f57f")} << "F00:f57f" << 0;
    QTest::newRow("length 1") << L{frame(3, "")} << "F03:" << 0;
    // The checksum alone makes a length of 1, so 0 cannot be a valid frame; the one behind it must
    // still be found.
    QTest::newRow("length 0 skipped") << L{hex("c56735313130 05 0000") + frame(4, "01")} << "F04:01" << 0;
    QTest::newRow("joined") << L{frame(1, "0100") + frame(2, "0200")} << "F01:0100 F02:0200" << 0;
    // The cuts fall inside the marker, after 4 bytes, and between the length and the payload, at
    // 9.
    QTest::newRow("split") << L{fader.left(4), fader.mid(4, 5), fader.mid(9)} << "F07:02007f" << 0;
    // The whole frame is 9 + 3 + 1 = 13 bytes. Without its last two nothing can be checked, so all
    // 11 are kept.
    QTest::newRow("incomplete waits") << L{fader.left(11)} << "" << 11;
    QTest::newRow("ack") << L{hex("65824805")} << "A05" << 0;
    QTest::newRow("ack without id waits") << L{hex("658248")} << "" << 3;
    QTest::newRow("ack then frame") << L{hex("658248fa") + fader} << "Afa F07:02007f" << 0;
    QTest::newRow("bad checksum") << L{badSum(fader)} << "" << 0;
    QTest::newRow("garbage before frame") << L{hex("00112233") + fader} << "F07:02007f" << 0;
    QTest::newRow("marker across chunks") << L{hex("0011 c56735"), fader.mid(3)} << "F07:02007f" << 0;

    // Acknowledgement bytes inside a payload belong to the frame.
    QTest::newRow("ack bytes in payload")
        << L{frame(9, "200f01658248 07")} << "F09:200f0165824807" << 0;
    // An acknowledgement written into the middle of a frame is taken out.
    QTest::newRow("ack inside frame")
        << L{insertAt(fader, 11, hex("65824805"))} << "A05 F07:02007f" << 0;
    // Read as they stand, 65 would be the id and 8248 the length, so an acknowledgement has to be
    // recognised directly behind the marker too.
    QTest::newRow("ack after marker")
        << L{insertAt(fader, 6, hex("65824805"))} << "A05 F07:02007f" << 0;
    // Here 65 stands where the checksum 81 is expected; the sum fits only once the four inserted
    // bytes are taken out.
    QTest::newRow("ack just before the checksum")
        << L{insertAt(fader, fader.size() - 1, hex("65824805"))} << "A05 F07:02007f" << 0;
    // 4000 frames of 11 bytes with a wrong sum put 44000 bytes of failed starts into one read. The
    // good items behind them must still come out.
    QByteArray falseStarts;
    for (int i = 0; i < 4000; ++i)
        falseStarts += badSum(frame(1, "01"));
    QTest::newRow("many false starts in one read")
        << L{falseStarts + hex("65824806") + fader} << "A06 F07:02007f" << 0;
    // Taking the acknowledgement out does not repair this frame, whose checksum is 82 instead of
    // 81. The frame is dropped, but the acknowledgement still counts.
    QTest::newRow("ack inside bad frame")
        << L{insertAt(badSum(fader), 11, hex("65824805")) + frame(2, "0300")} << "A05 F02:0300" << 0;

    // A damaged frame claiming more than it holds must not eat the frames behind it.
    QTest::newRow("bad frame over good ones")
        << L{hex("c56735313130 01 0020 0102") + frame(2, "0300") + frame(3, "0400") + QByteArray(20, 0)}
        << "F02:0300 F03:0400" << 0;
    // A length over the cap is refused at once; waiting for 65535 bytes would hold back frame 3.
    QTest::newRow("length over cap")
        << L{hex("c56735313130 01 ffff 01") + frame(3, "0400")} << "F03:0400" << 0;
    // MaxLength includes the checksum, so the longest payload is one byte shorter.
    QTest::newRow("largest length accepted")
        << L{Wire::frame(4, QByteArray(Wire::MaxLength - 1, char(0x11)))}
        << "F04:" + QString(QByteArray(Wire::MaxLength - 1, char(0x11)).toHex()) << 0;
}

void TestLinkParser::parse()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QString, items);
    QFETCH(int, left);
    FrameParser parser;
    QCOMPARE(feedAll(parser, chunks), items);
    QCOMPARE(parser.buffered(), left);
}

// However the stream is cut into reads, the same items come out in the same order.
void TestLinkParser::splitAnywhere()
{
    // The insert lands after three payload bytes of frame 2, so A03 comes before F02. Frame 5
    // carries acknowledgement bytes that its checksum covers, so they stay payload. The header
    // claiming 0030, 48 bytes, is followed by only 17: 01, the 12 bytes of frame 6 and a 4-byte
    // acknowledgement. Frame 6 has to end that claim, or A06 would stay held, as setAwaitedAck is
    // not called.
    const QByteArray stream = hex("65824801") + hex("0707") + insertAt(frame(2, "09010278 03e8"), 12, hex("65824803"))
        + frame(0, "f1f07f") + badSum(frame(4, "0101")) + frame(5, "658248ff") + hex("c56735313130 01 0030 01")
        + frame(6, "0700") + hex("658248") + hex("06");
    const QString expected = "A01 A03 F02:0901027803e8 F00:f1f07f F05:658248ff F06:0700 A06";

    FrameParser whole;
    whole.feed(stream);
    QCOMPARE(drain(whole), expected);

    // A fresh parser for each cut keeps one position from affecting the next. Either half may give
    // no items, so the joined text is trimmed.
    for (int cut = 1; cut < stream.size(); ++cut) {
        FrameParser parser;
        parser.feed(stream.left(cut));
        QString got = drain(parser);
        parser.feed(stream.mid(cut));
        const QString rest = drain(parser);
        got = QStringList({got, rest}).join(QLatin1Char(' ')).trimmed();
        QVERIFY2(got == expected, qPrintable(QStringLiteral("cut %1: %2").arg(cut).arg(got)));
    }

    FrameParser bytewise;
    QStringList got;
    for (char b : stream) {
        bytewise.feed(QByteArray(1, b));
        const QString d = drain(bytewise);
        if (!d.isEmpty())
            got << d;
    }
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
    // Nothing may stay behind, not even the header whose 48 bytes never came.
    QCOMPARE(bytewise.buffered(), 0);
}

void TestLinkParser::incompleteFrame_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("awaited");
    QTest::addColumn<QString>("items");

    using L = QList<QByteArray>;
    const QByteArray cut = hex("c56735313130 01 0100 0102"); // claims 256 bytes, holds 2
    const QByteArray bulk = frame(4, QByteArray(40, '\x11').toHex().constData());
    const QByteArray bulkWithAck = insertAt(bulk, 12, hex("65824805"));
    // The acknowledgement lies within the 256 bytes still claimed, yet comes out at once because
    // id 5 is awaited.
    QTest::newRow("awaited ack behind a cut frame") << L{cut + hex("65824805")} << 5 << "A05";
    QTest::newRow("awaited ack arriving later") << L{cut, hex("6582"), hex("4805")} << 5 << "A05";
    QTest::newRow("other acks wait") << L{cut + hex("65824806")} << 5 << "";
    // With -1 no id is awaited, and the same bytes stay held as possible payload.
    QTest::newRow("nothing awaited") << L{cut + hex("65824805")} << -1 << "";
    QTest::newRow("good frame inside the claim") << L{cut + frame(2, "0300") + frame(3, "0400")} << -1
                                                 << "F02:0300 F03:0400";
    QTest::newRow("good frame arriving later") << L{cut, frame(2, "0300").left(5), frame(2, "0300").mid(5)} << -1
                                               << "F02:0300";
    QTest::newRow("ack handed out once") << L{cut + hex("65824805"), frame(2, "0300")} << 5 << "A05 F02:0300";
    QTest::newRow("bad frame inside keeps the claim") << L{cut + badSum(frame(2, "0300"))} << -1 << "";
    // The first 16 bytes hold the header and seven payload bytes, among them 65824805, which is
    // reported early as A05. Those bytes must stay in the buffer, because the finished frame's
    // checksum and payload include them.
    QTest::newRow("frame whole after its ack bytes were taken")
        << L{frame(9, "0102658248 05 0304").left(16), frame(9, "0102658248 05 0304").mid(16)} << 5
        << "A05 F09:0102658248050304";
    // Here the acknowledgement is foreign to the frame. It is reported from the first 30 bytes;
    // when the rest arrives it has to be cut out for the sum to fit, and must not be reported a
    // second time.
    QTest::newRow("ack cut from a repaired frame once")
        << L{bulkWithAck.left(30), bulkWithAck.mid(30)} << 5 << "A05 F04:" + QString(bulk.mid(9, 40).toHex());
}

// A frame still waiting for its bytes holds back neither the acknowledgement
// the sender waits for nor a good frame that starts inside its claim.
void TestLinkParser::incompleteFrame()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, awaited);
    QFETCH(QString, items);
    FrameParser parser;
    // Set before feeding, as the first chunk may already hold the awaited acknowledgement.
    parser.setAwaitedAck(awaited);
    QCOMPARE(feedAll(parser, chunks), items);
}

// A stream without markers is not kept; a marker's start at the end is.
void TestLinkParser::garbageStaysBounded()
{
    FrameParser parser;
    QByteArray noise;
    // 65 and c5 start the two markers. With both replaced by 0 no byte can begin an item, so the
    // buffer must be empty after every round.
    for (int i = 0; i < 256; ++i)
        noise.append(char(i == 0x65 || i == 0xC5 ? 0 : i));
    for (int round = 0; round < 200; ++round) {
        parser.feed(noise);
        QCOMPARE(drain(parser), QString());
        QCOMPARE(parser.buffered(), 0);
    }
    parser.feed(hex("0102 c56735"));
    QCOMPARE(drain(parser), QString());
    // 01 and 02 are dropped, while the three marker bytes stay for the next feed to complete.
    QCOMPARE(parser.buffered(), 3);
    parser.feed(hex("313130 01 0002 10 10"));
    QCOMPARE(drain(parser), QString("F01:10"));

    // Markers with lengths below the cap hold at most one frame's worth.
    QByteArray fakes;
    // Each piece is 109 bytes long but claims 0fff, 4095. The 64 pieces make 6976 bytes, enough to
    // run out the first claim and leave later ones waiting.
    for (int i = 0; i < 64; ++i)
        fakes += hex("c56735313130 01 0fff") + QByteArray(100, char(0x22));
    parser.feed(fakes);
    QCOMPARE(drain(parser), QString());
    QVERIFY(parser.buffered() <= FrameParser::MaxBuffered);
}

// The key is the front of the payload, without the value: 01 03 7f gives 01 03. Its length, two to
// four bytes in these rows, depends on the first byte. An empty key means that the frame has none.
void TestLinkParser::coalescingKey_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("fader") << frame(2, "01037f") << hex("0103");
    QTest::newRow("hpf freq") << frame(2, "04000050") << hex("0400");
    QTest::newRow("unknown code") << frame(2, "300105") << hex("3001");
    // The third byte belongs to the key here; with only 09 03, different bands of one channel
    // would share a key.
    QTest::newRow("eq band") << frame(2, "0903017810 03e8") << hex("090301");
    QTest::newRow("delay right") << frame(2, "0e110120") << hex("0e1101");
    QTest::newRow("shelf high") << frame(2, "0f000101") << hex("0f0001");
    QTest::newRow("fx send") << frame(2, "11020140") << hex("110201");
    QTest::newRow("bus assign right") << frame(2, "1200017f") << hex("120001");
    QTest::newRow("param 19") << frame(2, "13230401") << hex("132304");
    QTest::newRow("aux send") << frame(2, "14020340") << hex("140203");
    QTest::newRow("aux tap") << frame(2, "15020301") << hex("150203");
    QTest::newRow("fx block switch") << frame(2, "1d0f027f") << hex("1d0f02");
    // This has the same shape as the row above but gets no key: the first byte decides, not the
    // length.
    QTest::newRow("fx block type") << frame(2, "1e0f0203") << QByteArray();
    QTest::newRow("fx preset recall") << frame(2, "1f0f03") << QByteArray();
    QTest::newRow("fx preset store") << frame(2, "210f150000") << hex("210f15");
    // Too short for the three-byte key of its code, so the result is empty, not the shorter 21 0f.
    QTest::newRow("fx preset store without slot") << frame(2, "210f") << QByteArray();
    QTest::newRow("fx block param") << frame(2, "200f020533") << hex("200f0205");
    QTest::newRow("fb send") << frame(2, "2723047f") << hex("272304");
    QTest::newRow("fb band") << frame(2, "2823057f") << hex("282305");
    QTest::newRow("aux pan") << frame(2, "2b000240") << hex("2b0002");
    QTest::newRow("dca member") << frame(2, "2a2503") << QByteArray();
    QTest::newRow("mp3") << frame(2, "fe02") << QByteArray();
    QTest::newRow("user mode") << frame(2, "f30105") << QByteArray();
    QTest::newRow("heartbeat") << frame(2, "fa") << QByteArray();
    QTest::newRow("no channel") << frame(2, "01") << QByteArray();
    QTest::newRow("no sub-index") << frame(2, "0e11") << QByteArray();
    QTest::newRow("empty payload") << frame(2, "") << QByteArray();
    // Four bytes do not even fill the header, so there is no payload to take a key from.
    QTest::newRow("not a frame") << hex("c5673531") << QByteArray();
}

void TestLinkParser::coalescingKey()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, key);
    QCOMPARE(CommunicationExecute::coalescingKey(frame).toHex(' '), key.toHex(' '));
}

void TestLinkParser::timeoutTicks_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("ticks");
    QTest::newRow("fader") << frame(2, "01037f") << 3;
    QTest::newRow("identity query") << frame(2, "fff7") << 3;
    // The byte after ff matters: fff7 gets 3 ticks, fff2 gets 20. With f2 in front it is 20 for
    // both 00 and 09 behind it.
    QTest::newRow("dump request") << frame(2, "fff200") << 20;
    QTest::newRow("state upload") << frame(2, "f200 0102") << 20;
    QTest::newRow("eq block upload") << frame(2, "f20903 00") << 20;
}

void TestLinkParser::timeoutTicks()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, ticks);
    QCOMPARE(CommunicationExecute::timeoutTicksFor(frame), ticks);
}

QTEST_GUILESS_MAIN(TestLinkParser)
#include "tst_link_parser.moc"
