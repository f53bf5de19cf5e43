// The console model in process, against literal bytes of the console's side of
// the protocol: its factory dump, echoes, refusals, uploads, scenes, copy,
// stereo link, effect presets and the optional console messages.

#include "consoleframing.h"
#include "consolelayout.h"
#include "consolemodel.h"

#include <QtTest>

namespace {

// Spaces in a literal are only grouping and are stripped before decoding. QByteArray::fromHex does
// not report bad input, so a mistyped digit gives different bytes instead of an error. Keep whole
// pairs: "01 03 be" gives three bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

using Replies = QList<QByteArray>;

// A console whose link is up.
struct Online
{
    // Options go in first so that the reset and the link frame already run under them. The answer
    // to F0 7F is dropped here, and offline() checks it. Without that frame the model ignores
    // parameter commands and counts them as offline.
    explicit Online(const ConsoleModel::Options& o = ConsoleModel::Options())
    {
        m.setOptions(o);
        m.reset();
        m.handle(hex("f07f"));
    }
    Replies send(const char* text) { return m.handle(hex(text)); }
    // The cast keeps bytes above 7f positive. Where char is signed, a stored be would otherwise
    // compare as -66 and not as 0xbe.
    int dumpByte(int offset) const { return quint8(m.stateDump().at(offset)); }
    ConsoleModel m;
};

// Offsets in the dump with the extras (inputs 0-11 have 43-byte groups).
const int InputGroups = 583;
// Start of an input's group: 43 bytes each for channels 0-11, 41 from channel 12 on. Channel 3
// starts at 583 + 3 * 43 = 712 and channel 12 at 583 + 12 * 43 = 1099. Five of the shorter groups
// then reach 1099 + 205 = 1304, which is AuxGroups.
int inputGroup(int ch) { return InputGroups + 43 * qMin(ch, 12) + 41 * qMax(0, ch - 12); }
// The 24 added here and in the next two offsets is the size of the extras: twelve input groups
// with two bytes more. AUX groups are 64 bytes apart, so four of them end at 1304 + 256 = 1560,
// where MAIN starts.
const int AuxGroups = 1280 + 24;
const int MainGroup = 1536 + 24;
// Two effect sections of 47 bytes close the dump: 1625 + 2 * 47 = 1719, the size factoryLayouts()
// expects.
const int FxSections = 1601 + 24;

} // namespace

// Qt Test runs the private slots as test functions and calls a slot ending in _data first to fill
// the table for its namesake. Each test builds its own model, so links, counters and stored scenes
// do not carry over from one test or row to the next.
class TestEmulatorModel : public QObject
{
    Q_OBJECT

private slots:
    void framing()
    {
        // The checksum is the byte sum modulo 256: 02 + 00 + 7f is 81, while ff + f7 is 1f6 and
        // keeps f6.
        QCOMPARE(ConsoleFraming::checksum(hex("02 00 7f")), quint8(0x81));
        QCOMPARE(ConsoleFraming::checksum(hex("ff f7")), quint8(0xf6));
        // After the six marker bytes come the id and a two-byte length, high byte first, which
        // counts the payload plus the checksum. An empty payload therefore has length 1 and
        // checksum 00, and the two bytes ff f7 have length 3.
        QCOMPARE(ConsoleFraming::frame(5, QByteArray()), hex("c5 67 35 31 31 30 05 00 01 00"));
        QCOMPARE(ConsoleFraming::frame(7, hex("ff f7")), hex("c5 67 35 31 31 30 07 00 03 ff f7 f6"));
        QCOMPARE(ConsoleFraming::ack(9), hex("65 82 48 09"));
    }

    // A header whose length lies costs only its own frame: lengths past the
    // whole-state upload are refused at once.
    void lyingLength()
    {
        // The limit is the two code bytes F2 00, the 1438-byte image and the checksum, 1441 in
        // all. Byte 7 is the high half of the length, so setting it to 0f turns the true length 4
        // into 0f04, or 3844, well past the limit.
        QCOMPARE(ConsoleFraming::largestPcLength(), 2 + 1438 + 1);
        ConsoleFraming::FrameReader reader(ConsoleFraming::largestPcLength());
        QByteArray bad = ConsoleFraming::frame(1, hex("01 03 be"));
        bad[7] = char(0x0f);
        reader.feed(bad);
        // These hundred frames take 13 bytes each, 1300 in all, fewer than the 3844 the bad header
        // announces. A reader that waited for the announced length would still be waiting here and
        // would deliver none of them.
        for (int i = 0; i < 100; ++i)
            reader.feed(ConsoleFraming::frame(quint8(2 + i), hex("01 03") + char(i)));
        int frames = 0;
        int refused = 0;
        ConsoleFraming::Item item;
        while (reader.next(&item)) {
            frames += item.kind == ConsoleFraming::Item::Frame;
            refused += item.kind == ConsoleFraming::Item::Bad;
        }
        QCOMPARE(frames, 100);
        QCOMPARE(refused, 1);
        QCOMPARE(reader.buffered(), 0);
        // The upload itself still fits.
        reader.feed(ConsoleFraming::frame(3, hex("f2 00") + QByteArray(1438, '\x01')));
        QVERIFY(reader.next(&item));
        QCOMPARE(item.kind, ConsoleFraming::Item::Frame);
        // Together with its checksum this payload has length 1441, exactly the limit, so the
        // comparison in the reader must let the limit itself through.
        QCOMPARE(item.payload.size(), 1440);
    }

    // The factory dump and state image, checked at the rows' offsets.
    void factoryLayouts()
    {
        ConsoleModel m;
        const QByteArray dump = m.stateDump();
        QCOMPARE(dump.size(), 1719);
        QCOMPARE(dump.left(5), hex("01 01 01 00 01"));
        QCOMPARE(dump.mid(5, 44), QByteArray(44, char(0x7f)));   // mute and PFL
        QCOMPARE(dump.mid(49, 12), QByteArray(12, char(100)));   // no links
        // Offsets within this block explain other rows: seven switch bytes, then six gains from
        // 410, six bytes of 03 and six two-byte frequencies. Gain 5 is thus at 415 and switch 6 at
        // 409, as parameters_data() uses them.
        QCOMPARE(dump.mid(403, 36), hex("00000000000000 787878787878 030303030303 0032 009b 0200 07d0 1d54 20ed 0000000000"));
        // Six levels start at 439, six mutes at 445 and six member rows of 22 bytes at 451: 6 + 6
        // + 132 = 144. The member byte for a DCA and channel is at 451 + 22 * DCA + channel.
        QCOMPARE(dump.mid(439, 144), QByteArray(144, '\0'));     // DCA levels, mutes, members
        // The group runs: fader, low cut at +1, high cut at +4, five gains from +8, five bytes of
        // 06 from +13, frequencies from +18, gate from +30. The two bytes at +41 are the extras
        // that channels 12 and up do not have.
        QCOMPARE(dump.mid(inputGroup(3), 43),
                 hex("00 0014 01 4e20 01 00 7878787878 0606060606 0032 009b 0200 07d0 1d54 7f 7f 0000000000 0000000000 00 0000"));
        QCOMPARE(dump.mid(inputGroup(12), 41).right(11), QByteArray(11, '\0'));
        QCOMPARE(dump.mid(AuxGroups, 8), hex("00 0014 01 4e20 01 00"));
        QCOMPARE(dump.mid(AuxGroups + 32, 6), hex("0028 003f 0064"));     // AUX1 band frequencies
        QCOMPARE(dump.at(MainGroup + 64), char(100));                     // MAIN pan
        const QByteArray image = m.stateImage();
        QCOMPARE(image.size(), 1438);
        QCOMPARE(image.mid(963, 8), hex("00 0014 01 4e20 01 00"));        // first effect-engine group
    }

    // Parameter commands: applied, echoed as stored, found in the dump.
    void parameters_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("echo");
        QTest::addColumn<int>("offset"); // in the dump, -1 none
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("fader") << hex("01 03 be") << hex("01 03 be") << inputGroup(3) << hex("be");
        QTest::newRow("low cut") << hex("04 03 00 50") << hex("04 03 00 50") << inputGroup(3) + 1 << hex("00 50");
        QTest::newRow("high cut") << hex("05 03 4e 20") << hex("05 03 4e 20") << inputGroup(3) + 4 << hex("4e 20");
        // Band 1 has its gain at +8 + 1 = +9. The row compares just that byte, because the band's
        // other values are stored further on in the group and not beside the gain.
        QTest::newRow("input band") << hex("09 02 01 64 0a 03 e8") << hex("09 02 01 64 0a 03 e8") << inputGroup(2) + 9
                                    << hex("64");
        QTest::newRow("AUX1 band 14") << hex("09 11 0e 78 0a 3e 80") << hex("09 11 0e 78 0a 3e 80") << -1 << QByteArray();
        QTest::newRow("unit band") << hex("09 23 05 50 04 21 00") << hex("09 23 05 50 04 21 00") << 415 << hex("50");
        QTest::newRow("gate") << hex("0d 00 01 02 03 04") << hex("0d 00 01 02 03 04") << inputGroup(0) + 30
                              << hex("01 02 03 04");
        QTest::newRow("output delay right") << hex("0e 12 01 20") << hex("0e 12 01 20") << AuxGroups + 64 + 62 << hex("20");
        QTest::newRow("DCA mute") << hex("02 25 7f") << hex("02 25 7f") << 445 << hex("7f");
        QTest::newRow("DCA level") << hex("01 2a 40") << hex("01 2a 40") << 444 << hex("40");
        // DCA addresses count from 25 hex, so 26 is the second row at 451 + 22 = 473, and 15 hex
        // adds channel 21.
        QTest::newRow("DCA member") << hex("2a 26 15 7f") << hex("2a 26 15 7f") << 473 + 21 << hex("7f");
        QTest::newRow("feedback send") << hex("27 00 00 7f") << hex("27 00 00 7f") << 391 << hex("7f");
        QTest::newRow("unit switch") << hex("28 23 06 7f") << hex("28 23 06 7f") << 409 << hex("7f");
        QTest::newRow("engine assign") << hex("12 0f 01 7f") << hex("12 0f 01 7f") << 349 << hex("7f");
        QTest::newRow("foot switch") << hex("22 0f 02") << hex("22 0f 02") << 1 << hex("02");
        // The section starts with the preset number. Byte 0b of block 3 is then byte 36 of the
        // 46-byte body that follows, which makes 37 from the start of the section.
        QTest::newRow("effect byte") << hex("20 0f 03 0b 55") << hex("20 0f 03 0b 55") << FxSections + 37 << hex("55");
        QTest::newRow("phase") << hex("18 00 7f") << hex("18 00 7f") << inputGroup(0) + 41 << hex("7f");
        QTest::newRow("rta") << hex("f9 7f") << hex("f9 7f") << -1 << QByteArray();
    }
    void parameters()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, echo);
        QFETCH(int, offset);
        QFETCH(QByteArray, stored);
        Online c;
        QCOMPARE(c.m.handle(request), Replies{echo});
        if (offset >= 0)
            QCOMPARE(c.m.stateDump().mid(offset, stored.size()), stored);
        // The three counters are summed so that a request which was echoed but also counted as
        // refused fails whichever counter moved.
        QCOMPARE(c.m.counters().wrongLength + c.m.counters().invalid + c.m.counters().offline, 0);
    }

    // Wrong lengths and addresses the console does not have: not applied, not
    // echoed, counted.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("request");
        // Selects the counter that must go up by one: true for wrongLength, false for invalid. The
        // other must stay at 0, so a request with the right length and a bad address must not
        // count as a length error.
        QTest::addColumn<bool>("wrongLength");
        QTest::newRow("short") << hex("01 03") << true;
        QTest::newRow("long") << hex("01 03 be 00") << true;
        QTest::newRow("band without frequency low byte") << hex("09 11 0e 78 0a 3e") << true;
        QTest::newRow("member without value") << hex("2a 25 15") << true;
        // Index 64 hex, 100, stands for clearing the whole DCA and takes no value, so this command
        // is one byte shorter than setting a single member.
        QTest::newRow("clear with value") << hex("2a 25 64 00") << true;
        QTest::newRow("rta long") << hex("f9 7f 00") << true;
        QTest::newRow("preset recall long") << hex("1f 0f 02 00") << true;
        QTest::newRow("input band 5") << hex("09 02 05 64 0a 03 e8") << false;
        QTest::newRow("channel 22") << hex("01 16 be") << false;
        QTest::newRow("feedback send of the digital input") << hex("27 0c 00 7f") << false;
        QTest::newRow("effect byte past the block") << hex("20 0f 00 05 55") << false;
        QTest::newRow("member 22") << hex("2a 25 16 7f") << false;
        QTest::newRow("foot switch of AUX1") << hex("22 11 02") << false;
    }
    void refusals()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, wrongLength);
        Online c;
        const QByteArray before = c.m.stateDump();
        QVERIFY(c.m.handle(request).isEmpty());
        QCOMPARE(c.m.stateDump(), before);
        QCOMPARE(c.m.counters().wrongLength, wrongLength ? 1 : 0);
        QCOMPARE(c.m.counters().invalid, wrongLength ? 0 : 1);
    }

    // Before the link is up and after F0 00 parameter frames are ignored.
    void offline()
    {
        ConsoleModel m;
        QVERIFY(m.handle(hex("01 03 be")).isEmpty());
        QCOMPARE(m.handle(hex("f0 7f")), Replies{hex("f1 f0 7f")});
        QCOMPARE(m.handle(hex("01 03 be")), Replies{hex("01 03 be")});
        m.handle(hex("f0 00"));
        QVERIFY(m.handle(hex("01 03 10")).isEmpty());
        QCOMPARE(m.counters().offline, 2);
        // The fader still holds be from the accepted frame: taking the link down keeps the state,
        // and the later 10 was not applied.
        QCOMPARE(quint8(m.stateDump().at(inputGroup(3))), quint8(0xbe));
    }

    // Stereo link: echoed after it is applied; shared parameters reach the partner.
    void stereoLink()
    {
        Online c;
        c.send("19 02 30");
        c.send("10 03 20");
        QCOMPARE(c.send("fb 02 03"), Replies{hex("fb 02 03")});
        QCOMPARE(c.m.stateDump().mid(49 + 2, 2), hex("03 02"));
        QCOMPARE(c.dumpByte(61 + 3), 0x30);  // gain taken over
        QCOMPARE(c.dumpByte(376 + 3), 0x20); // own pan kept
        c.send("01 02 be");
        QCOMPARE(c.dumpByte(inputGroup(3)), 0xbe);
        // Pan is not among the shared parameters: the partner still has its 20 after this.
        c.send("10 02 50");
        QCOMPARE(c.dumpByte(376 + 3), 0x20);
        // Membership follows the link; the echo names the channel sent.
        QCOMPARE(c.send("2a 25 02 7f"), Replies{hex("2a 25 02 7f")});
        QCOMPARE(c.m.stateDump().mid(451 + 2, 2), hex("7f 7f"));
        // The link works from either side. The command names channel 3 and DCA 28 hex, which is
        // index 3, yet the member checked next is channel 2.
        QCOMPARE(c.send("2a 28 03 7f"), Replies{hex("2a 28 03 7f")});
        QCOMPARE(int(c.m.state().dca[3].member[2]), 127);
        QCOMPARE(c.send("2a 25 03 00"), Replies{hex("2a 25 03 00")});
        QCOMPARE(c.m.stateDump().mid(451 + 2, 2), hex("00 00"));
        QCOMPARE(c.send("2a 25 04 7f"), Replies{hex("2a 25 04 7f")}); // CH5 is not linked
        QCOMPARE(c.m.stateDump().mid(451 + 4, 2), hex("7f 00"));
        // An echo made on the console sets only the channel it names, unlike the same command from
        // the PC above. The partner's byte therefore stays 00 and the two linked channels differ
        // here.
        QCOMPARE(c.m.makeEcho(42, 37, 2, {127}, nullptr), hex("2a 25 02 7f")); // made on the console
        QCOMPARE(c.m.stateDump().mid(451 + 2, 2), hex("7f 00"));
        QCOMPARE(c.send("fb 02 03"), Replies{hex("fb 02 03")}); // linking again changes nothing
        QVERIFY(c.send("fb 02 05").isEmpty());                   // not the pair of mode 0
        QCOMPARE(c.m.counters().invalid, 1);
        QCOMPARE(c.send("fb 03 64"), Replies{hex("fb 03 64")});
        QCOMPARE(c.m.stateDump().mid(49 + 2, 2), hex("64 64"));
        QCOMPARE(c.send("fc 01"), Replies{hex("fc 01")});
        QCOMPARE(c.send("fb 08 02"), Replies{hex("fb 08 02")});  // mode 1 pairs CH9 with CH3
        // Changing the mode changes which channels pair, so existing links are dissolved: the link
        // of channels 8 and 2 made in mode 1 must not survive, and the twelve bytes are back at
        // 100.
        QCOMPARE(c.send("fc 00"), Replies{hex("fc 00")});
        QCOMPARE(c.m.stateDump().mid(49, 12), QByteArray(12, char(100)));
    }

    void eqReset()
    {
        Online c;
        c.send("fb 00 01");
        c.send("09 00 02 10 20 01 00");
        QCOMPARE(c.dumpByte(inputGroup(1) + 10), 0x10);
        QCOMPARE(c.send("fd 00"), Replies{hex("fd 00")});
        QCOMPARE(c.m.stateDump().mid(inputGroup(1) + 8, 20), hex("7878787878 0606060606 0032 009b 0200 07d0 1d54"));
        QVERIFY(c.send("fd 16").isEmpty());
    }

    // Whole-state upload: exactly 1438 bytes; the console applies it and
    // dissolves the links of CH1-CH12; no answer unless asked for.
    void upload_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("dumped");
        QTest::newRow("full") << 1438 << "" << true << true << false;
        QTest::newRow("one short") << 1437 << "" << false << false << false;
        QTest::newRow("one long") << 1439 << "" << false << false << false;
        QTest::newRow("without extras") << 1414 << "" << false << false << false;
        QTest::newRow("without extras, allowed") << 1414 << "short" << true << true << false;
        QTest::newRow("answered with the dump") << 1438 << "dump" << true << true << true;
        QTest::newRow("links only") << 1438 << "links" << true << false << false;
    }
    void upload()
    {
        QFETCH(int, size);
        QFETCH(QString, option);
        QFETCH(bool, accepted);
        QFETCH(bool, applied);
        QFETCH(bool, dumped);
        ConsoleModel::Options o;
        o.shortUpload = option == "short";
        o.dumpAfterUpload = option == "dump";
        o.uploadLinksOnly = option == "links";
        Online c(o);
        c.send("fb 04 05");
        // The image is taken while channels 4 and 5 are linked. An accepted upload must still
        // leave 100 at 49 + 4; a refused one leaves the 5 set by the link command.
        QByteArray image = c.m.stateImage();
        image.resize(size);
        image[0] = char(0x21); // gain of CH1
        const Replies replies = c.m.handle(hex("f2 00") + image);
        QCOMPARE(replies.size(), dumped ? 1 : 0);
        if (dumped)
            QCOMPARE(replies.first(), hex("f2 00") + c.m.stateDump());
        QCOMPARE(c.dumpByte(61), applied ? 0x21 : 0);
        QCOMPARE(c.dumpByte(49 + 4), accepted ? 100 : 5);
        QCOMPARE(c.m.counters().wrongLength, accepted ? 0 : 1);
    }

    // Scenes: store keeps the console's state as it was, recall restores it and
    // answers with the dump.
    void scenes()
    {
        Online c;
        c.send("01 11 40");
        c.send("2a 27 03 7f");
        QVERIFY(c.send("f3 00 05").isEmpty());
        c.send("01 11 00");
        c.send("2a 27 64");
        const Replies replies = c.send("f3 01 05");
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().left(3), hex("f3 01 05"));
        QCOMPARE(replies.first().mid(3), c.m.stateDump());
        QCOMPARE(c.dumpByte(0), 5);
        QCOMPARE(c.dumpByte(AuxGroups), 0x40);
        QCOMPARE(c.dumpByte(451 + 2 * 22 + 3), 0x7f);
        // The recalled dump follows the three bytes F3 01 and the scene number, so dump offsets
        // shift by 3 inside the reply.
        QCOMPARE(c.send("f3 01 06").first().mid(3 + AuxGroups, 1), hex("00")); // an untouched scene is the factory state
        QVERIFY(c.send("f3 01 65").isEmpty());
        QVERIFY(c.send("f3 02 05").isEmpty());
    }

    // Copy: the confirmation repeats the request's targets unchanged; inputs keep
    // their strip, a linked target's partner its delay, pan and assignment.
    void copy()
    {
        Online c;
        c.send("19 03 30");
        c.send("01 03 be");
        c.send("10 05 20");
        c.send("fb 04 05");
        // The targets include the source itself, channel 22, which does not exist, and an AUX,
        // which an input cannot be copied to. They are repeated in the confirmation all the same;
        // channel 4 takes the strip and its partner 5 follows.
        QCOMPARE(c.send("f6 03 04 03 16 11"), Replies{hex("f6 03 04 03 16 11")});
        QCOMPARE(c.dumpByte(61 + 4), 0x30);
        QCOMPARE(c.dumpByte(61 + 5), 0x30);
        QCOMPARE(c.dumpByte(inputGroup(4)), 0);    // the target keeps its fader
        QCOMPARE(c.dumpByte(inputGroup(5)), 0);    // the partner takes the target's
        QCOMPARE(c.dumpByte(376 + 5), 0x20);       // and keeps its pan
        QCOMPARE(c.m.stateDump().mid(49 + 4, 2), hex("05 04"));

        // A target that is the source's own partner hands its strip back to the source.
        c.send("fb 00 01");
        c.send("01 00 11");
        // Writing the state directly bypasses the link, which would otherwise have put the same
        // fader on both channels. With 11 on the source and 22 on its partner, the result shows
        // the direction: the target keeps 22 and the source then receives it.
        c.m.state().input[1].fader = 0x22;
        QCOMPARE(c.send("f6 00 01"), Replies{hex("f6 00 01")});
        QCOMPARE(c.dumpByte(inputGroup(0)), 0x22);

        c.send("0a 11 7f");
        c.send("01 12 22");
        QCOMPARE(c.send("f6 11 12 15"), Replies{hex("f6 11 12 15")});
        QCOMPARE(c.dumpByte(AuxGroups + 64 + 60), 0x7f); // AUX2 took the compressor switch
        QCOMPARE(c.dumpByte(AuxGroups + 64), 0x22);      // and kept its fader
        QCOMPARE(c.dumpByte(MainGroup + 60), 0);         // MAIN is no copy target
        QVERIFY(c.send("f6 15 11").isEmpty());
    }

    // Effect presets and effect-section uploads report the effect block back.
    void effects()
    {
        Online c;
        // The reply is F2 A0, the engine, a 00 and the engine's 47-byte section, so offset n of
        // the section is at 4 + n in the reply.
        const Replies recalled = c.send("1f 0f 02");
        QCOMPARE(recalled.size(), 1);
        QCOMPARE(recalled.first().left(5), hex("f2 a0 0f 00 02"));
        QCOMPARE(recalled.first().size(), 4 + 47);
        QCOMPARE(recalled.first().mid(4), c.m.stateDump().mid(FxSections, 47));

        c.send("20 0f 03 0b 55");
        QVERIFY(c.send("21 0f 1a").isEmpty());
        c.send("20 0f 03 0b 11");
        QCOMPARE(c.send("1f 0f 1a").first().mid(4 + 37, 1), hex("55"));
        QCOMPARE(c.dumpByte(FxSections), 0x1a);
        QVERIFY(c.send("21 0f 02").isEmpty()); // factory presets are not overwritten
        QCOMPARE(c.m.counters().invalid, 1);

        QByteArray body(46, '\0');
        body[0] = 3;
        body[5] = char(0x7f);
        const Replies uploaded = c.m.handle(hex("f2 a0 10 00 ff") + body);
        QCOMPARE(uploaded.size(), 1);
        QCOMPARE(uploaded.first().left(4), hex("f2 a0 10 00"));
        // Comparison starts at 5 to leave out byte 4, the preset number, which was sent as ff and
        // is not checked here.
        QCOMPARE(uploaded.first().mid(5), body);
        QVERIFY(c.m.handle(hex("f2 a0 10 00 ff") + body.left(45)).isEmpty());
        QCOMPARE(c.m.counters().wrongLength, 1);

        QCOMPARE(c.send("ff f2 a0 10 00"), uploaded);
        // A single part is reported as its switch byte followed by its own bytes: body[0] is 3,
        // and the five bytes from body[5] start with 7f. Part 4 has twelve bytes, so its report is
        // 4 + 1 + 12 long, and part 6 does not exist.
        QCOMPARE(c.m.fxReport(16, 1), hex("f2 a0 10 01 03 7f 00 00 00 00"));
        QCOMPARE(c.m.fxReport(16, 4).size(), 4 + 1 + 12);
        QVERIFY(c.m.fxReport(16, 6).isEmpty());
    }

    // EQ-block upload: applied whole and answered with the console's block.
    void eqBlock()
    {
        Online c;
        // An input block has 9 bytes ahead of the bands and four per band: 9 + 5 * 4 = 29. Leaving
        // off one byte, as below, gets no answer.
        QByteArray block = hex("7f 0050 02 2710 03 00 7f");
        for (int b = 0; b < 5; ++b)
            block += hex("64 0a 03e8");
        QCOMPARE(c.m.handle(hex("f2 09 0f 00") + block), Replies{hex("f2 09 0f 00") + block});
        QVERIFY(c.m.handle(hex("f2 09 0f 00") + block.left(28)).isEmpty());
        QByteArray out = hex("00 0014 01 4e20 01");
        for (int b = 0; b < 15; ++b)
            out += hex("50 0a 03e8");
        const Replies r = c.m.handle(hex("f2 09 13 00") + out);
        QCOMPARE(r.size(), 1);
        // Output blocks have 7 leading bytes and 15 bands, but the answer stops after the first
        // five bands, at 7 + 20 bytes. That the remaining bands were stored too shows in the gains
        // report that follows.
        QCOMPARE(r.first(), hex("f2 09 13 00") + out.left(7 + 20));
        QCOMPARE(c.m.eqGainsReport(19), hex("f2 09 13 01") + QByteArray(15, char(0x50)));
        QCOMPARE(c.m.eqGainsReport(15), hex("f2 09 0f 01 6464646464"));
        QVERIFY(c.m.eqGainsReport(35).isEmpty());
    }

    // The dump sequence and its optional variants.
    void dumpRequests_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        const QStringList sequence = {"f20100", "f21100", "f21101", "f21400", "f21401", "f21402", "f21403", "f200"};
        QTest::newRow("plain") << "" << sequence << sequence;
        QTest::newRow("DSP starting") << "dsp" << QStringList{"f10000", "f1007f"} << sequence;
        QTest::newRow("update failed") << "fails" << QStringList{"f1f27e"} << QStringList{"f1f27e"};
        QStringList withFx = sequence;
        // Index 7 puts the effect block just before the closing F2 00 dump. It appears in the
        // first sequence only; the second request gets the plain one.
        withFx.insert(7, "f2a00f");
        QTest::newRow("effect block inside") << "fx" << withFx << sequence;
    }
    void dumpRequests()
    {
        QFETCH(QString, option);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        ConsoleModel::Options o;
        o.dspStart = option == "dsp";
        o.updateFails = option == "fails";
        o.fxDuringDump = option == "fx";
        Online c(o);
        const auto kinds = [](const Replies& r) {
            QStringList k;
            // Names a payload by its leading bytes: two for F2 00, where state data follows at
            // once, and three for the others, whose third byte tells the parts apart.
            for (const QByteArray& p : r)
                k << QString::fromLatin1(p.left(p.startsWith(char(0xf2)) && p.at(1) == 0 ? 2 : 3).toHex());
            return k;
        };
        const Replies a = c.send("ff f2 00");
        QCOMPARE(kinds(a), first);
        if (first.last() == "f200")
            QCOMPARE(a.last().mid(2), c.m.stateDump());
        QCOMPARE(kinds(c.send("ff f2 00")), second);
    }

    // Random records stay a consistent console: links in pairs of the mode.
    void randomState()
    {
        ConsoleModel m;
        m.randomize(11);
        const ConsoleState& s = m.state();
        for (int ch = 0; ch < 12; ++ch) {
            const int p = s.input[ch].linkPartner;
            // The test for 100 must come first: it stops the evaluation before an unlinked
            // channel's 100 is used as an index into the inputs.
            QVERIFY(p == 100 || (p == s.pairOf(ch) && s.input[p].linkPartner == ch));
        }
        QCOMPARE(m.stateDump().size(), 1719);
        ConsoleModel again;
        again.randomize(11);
        QCOMPARE(again.stateDump(), m.stateDump());
    }

    // Console-side changes go through the same rules as the PC's.
    void consoleEcho()
    {
        ConsoleModel m;
        QString why;
        QCOMPARE(m.makeEcho(9, 17, 14, {120, 10, 16000}, &why), hex("09 11 0e 78 0a 3e 80"));
        // For the clear index 100 the value passed in is left out of the message, matching the
        // three-byte form the PC sends. No link was brought up on this model, so makeEcho() does
        // not depend on it.
        QCOMPARE(m.makeEcho(42, 37, 100, {0}, &why), hex("2a 25 64"));
        QVERIFY(m.makeEcho(9, 2, 5, {120, 10, 16000}, &why).isEmpty());
        QVERIFY(!why.isEmpty());
        for (int i = 0; i < 200; ++i)
            QVERIFY(!m.randomEcho().isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc include
// below is required because a class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestEmulatorModel)
#include "tst_emulator_model.moc"
