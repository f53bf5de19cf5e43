// Console dump, whole-state image, EQ block and effect-preset file.
#include <QtTest>
#include <QDir>
#include <QFile>

#include <cstring>

#include "alldata.h"

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the expected byte strings in
// these tests can use spaces to set off groups of fields.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }
// The explicit length fixes the identity at exactly two bytes, decimal 18 22. Rows that use it
// expect the layout with 24 extra bytes; the other identities tried here, such as 12 17 or an
// empty one, expect the shorter layout.
const QByteArray kOrvek("\x12\x16", 2);
const qint32 kSentinel = 0x5A5A5; // no dump byte or BE16 value can produce it

// Dump byte at offset k; any two offsets less than 256 apart differ.
quint8 dumpByte(int k) { return quint8(k * 7 + 1); }

QByteArray patternDump(int size)
{
    // Offset k holds (7k + 1) mod 256, so 0 gives 1, 1 gives 8 and 37 gives 260 - 256 = 4. A field
    // read from a neighbouring offset therefore shows a wrong value instead of matching by chance.
    QByteArray d(size, '\0');
    for (int k = 0; k < size; ++k)
        d[k] = char(dumpByte(k));
    return d;
}

// Type-erased handle to one stored value, so that a single data table can list qint32 and quint8
// fields side by side. It holds a plain address and owns nothing. The addresses are taken while
// the table is built and used later, which works because they point into the static tables of
// AllData.
struct FieldRef
{
    quintptr addr = 0;
    int width = 0;
};

// The two overloads derive the width from the member's own type. A member of another integer type
// does not bind to either reference and fails to compile, so the width cannot silently disagree
// with the storage.
FieldRef field(qint32& v) { return {quintptr(&v), 4}; }
FieldRef field(quint8& v) { return {quintptr(&v), 1}; }
int readField(const FieldRef& f)
{
    // The byte case reads through quint8 and not char, so 0xF9 comes back as 249 and compares
    // directly with the unsigned pattern values.
    return f.width == 1 ? *reinterpret_cast<quint8*>(f.addr) : *reinterpret_cast<qint32*>(f.addr);
}
void writeField(const FieldRef& f, int v)
{
    if (f.width == 1)
        *reinterpret_cast<quint8*>(f.addr) = quint8(v);
    else
        *reinterpret_cast<qint32*>(f.addr) = v;
}

// Raw copy of every table and value the dump writes.
QByteArray snapshot()
{
    // Two snapshots are equal only if the tables match byte for byte, which lets a test show that
    // a rejected input left no partial write behind. Nothing from DeviceState is included, so
    // tests that care about fxSectionData compare it separately.
    QByteArray s;
    auto add = [&s](const void* p, size_t n) { s.append(static_cast<const char*>(p), int(n)); };
    add(AllData::inputData, sizeof AllData::inputData);
    add(AllData::fxData, sizeof AllData::fxData);
    add(AllData::outputData, sizeof AllData::outputData);
    add(AllData::feedbackData, sizeof AllData::feedbackData);
    add(AllData::dcaData, sizeof AllData::dcaData);
    // These values are separate variables, not members of one table, so they are gathered in an
    // array first and appended as one run.
    const int values[] = {AllData::userMode, AllData::footSwitch, AllData::mp3PlayMode,
                          AllData::linkMode, AllData::mp3Enabled};
    add(values, sizeof values);
    return s;
}

InputChannelData& in(int ch) { return AllData::inputData[ch]; }
FxChannelData& fx(int k) { return AllData::fxData[k]; }
OutputChannelData& out(int k) { return AllData::outputData[k]; }

// Distinct values in effect engine k, for the EQ block and the effect file.
void seedEngine(FxChannelData& r)
{
    // These numbers are the source of kEqBody: 0x0050 appears there as 00 50, 0x4E20 as 4e 20, and
    // band 0 as 60 08 01 00 (gain, Q, frequency high byte, frequency low byte). Change the seed
    // and the literal together.
    r.eqSwitch = 0x7F; r.hpfFreq = 0x0050; r.hpfType = 2; r.lpfFreq = 0x4E20; r.lpfType = 3;
    r.lowShelf = 0x7F; r.highShelf = 0;
    for (int k = 0; k < 5; ++k) {
        r.eqGain[k] = 0x60 + k;
        r.eqQ[k] = 0x08 + k;
        r.eqFreq[k] = 0x0100 + k;
        r.blockType[k] = quint8(1 + k);
    }
    // The largest block has 12 bytes, fewer than the 16 values between block bases, so no value
    // occurs in two blocks. Block 1 starts at 0x20 and ends at 0x28, block 3 runs from 0x40 to
    // 0x4b. A swapped or shifted block is thus visible in the exported bytes.
    for (int b = 0; b < 5; ++b) {  // block b, byte j = 16(b+1) + j
        int size = 0;
        // fxBlock hands back a pointer into the record and reports the block's length through
        // size. Writing through the pointer changes r itself, whether r is a store entry or a
        // local record.
        quint8* bytes = AllData::fxBlock(r, b, &size);
        for (int j = 0; j < size; ++j)
            bytes[j] = quint8(0x10 * (b + 1) + j);
    }
    // The preset number is not part of the effect file. Giving it a value of its own lets the
    // tests notice if loading a file overwrites it.
    r.presetNumber = 7;
}

// Five block types come first, then the five parameter blocks of 5, 9, 6, 12 and 9 bytes: 46 bytes
// in all. The spaces follow these borders.
const char* kFxBody = "0102030405 1011121314 202122232425262728 303132333435 404142434445464748494a4b "
                      "505152535455565758";
// Nine bytes for switch, filters and shelves, then five bands of four bytes, which makes 29.
const char* kEqBody = "7f 0050 02 4e20 03 7f 00 60080100 61090101 620a0102 630b0103 640c0104";

// Builds the expected 91-byte file. The effect section has its marker at 0, its body at 5 to 50
// and its end marker at 51. The filter section has its marker at 54, its body at 59 to 87 and its
// end marker at 88. The tests below patch copies at these fixed offsets, so a change in either
// body length moves all of them.
QByteArray fxFile(const char* fxBody = kFxBody, const char* eqBody = kEqBody)
{
    return hex("f0f1f20401") + hex(fxBody) + hex("f2f1f0") + hex("f0f1f20105") + hex(eqBody) + hex("f2f1f0");
}

} // namespace

// QFETCH passes column values through QVariant, which needs the type registered. The macro must
// stand at global scope, hence its place after the unnamed namespace.
Q_DECLARE_METATYPE(FieldRef)

class TestStoreImages : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs private slots in declaration order and takes the rows for each from the slot of
    // the same name with _data. The store and DeviceState are global and carry over between slots
    // and rows, so a test has to set up the state it depends on.
    void fuzzSeedsAccepted_data();
    void fuzzSeedsAccepted();
    void dumpPlacement_data();
    void dumpPlacement();
    void dumpLength_data();
    void dumpLength();
    void dumpToStateImage_data();
    void dumpToStateImage();
    void stateImageBytes();
    void eqBlock_data();
    void eqBlock();
    void fxFileExport();
    void fxFileRoundTrip();
    void fxFileLoad_data();
    void fxFileLoad();
    void fxFileCheck_data();
    void fxFileCheck();
    void fxFileMarkerBytesInRange_data();
    void fxFileMarkerBytesInRange();
};

// Lists first, last and boundary fields of each run instead of every field, since a wrong stride
// or count shifts the later entries. The extras are phase and feedback of inputs 0 to 11, two
// bytes each: an input group grows from 41 to 43 bytes, so input 1 starts at 624 or 626, and
// everything after input 11 moves by 24.
void TestStoreImages::dumpPlacement_data()
{
    QTest::addColumn<FieldRef>("target");
    QTest::addColumn<int>("plain");  // offset without the identity extras, -1 not carried
    QTest::addColumn<int>("extras"); // offset with deviceId 18 22
    QTest::addColumn<bool>("be16");

    auto row = [](const char* name, FieldRef f, int plain, int extras, bool be16 = false) {
        QTest::newRow(name) << f << plain << extras << be16;
    };
    // For fields whose offset does not depend on the identity, which holds for everything up to
    // and including the delay of input 0.
    auto same = [&row](const char* name, FieldRef f, int offset, bool be16 = false) {
        row(name, f, offset, offset, be16);
    };
    same("userMode", field(AllData::userMode), 0);
    same("footSwitch", field(AllData::footSwitch), 1);
    same("mp3PlayMode", field(AllData::mp3PlayMode), 2);
    same("linkMode", field(AllData::linkMode), 3);
    same("mp3Enabled", field(AllData::mp3Enabled), 4);
    same("in0 mute", field(in(0).mute), 5);
    same("in14 mute", field(in(14).mute), 19);
    same("fx1 mute", field(fx(1).mute), 21);
    same("main mute", field(out(4).mute), 26);
    same("in0 pfl", field(in(0).pfl), 27);
    same("fx0 pfl", field(fx(0).pfl), 42);
    same("main pfl", field(out(4).pfl), 48);
    same("in0 linkPartner", field(in(0).linkPartner), 49);
    same("in11 linkPartner", field(in(11).linkPartner), 60);
    same("in0 gain", field(in(0).gain), 61);
    same("in14 gain", field(in(14).gain), 75);
    same("in0 pad", field(in(0).pad), 76);
    same("in11 pad", field(in(11).pad), 87);
    same("in0 phantom", field(in(0).phantom), 88);
    same("in11 phantom", field(in(11).phantom), 99);
    same("in0 fxSend0", field(in(0).fxSend[0]), 100);
    same("in14 fxSend0", field(in(14).fxSend[0]), 114);
    same("in0 fxSend1", field(in(0).fxSend[1]), 115);
    same("in14 fxSend1", field(in(14).fxSend[1]), 129);
    same("in0 auxPan0", field(in(0).auxPan[0]), 130);
    same("fx1 auxPan0", field(fx(1).auxPan[0]), 146);
    same("in0 auxPan3", field(in(0).auxPan[3]), 181);
    same("fx1 auxPan3", field(fx(1).auxPan[3]), 197);
    same("in0 auxSendLevel0", field(in(0).auxSendLevel[0]), 198);
    same("fx0 auxSendLevel2", field(fx(0).auxSendLevel[2]), 247);
    same("fx1 auxSendLevel3", field(fx(1).auxSendLevel[3]), 265);
    same("in0 auxSendTap0", field(in(0).auxSendTap[0]), 266);
    same("in14 auxSendTap1", field(in(14).auxSendTap[1]), 297);
    same("fx1 auxSendTap3", field(fx(1).auxSendTap[3]), 333);
    same("in0 assignL", field(in(0).assignL), 334);
    // The dump has a left and a right assign row, but an effect channel has a single assign value.
    // It must come from 349 and 350; the bytes at 370 and 371 in the right row, which hold other
    // pattern values, must not replace it.
    same("fx0 assign from left row", field(fx(0).assign), 349);
    same("fx1 assign from left row", field(fx(1).assign), 350);
    same("aux1 assignL", field(out(0).assignL), 351);
    same("aux56 assignL", field(out(3).assignL), 354);
    same("in0 assignR", field(in(0).assignR), 355);
    same("in14 assignR", field(in(14).assignR), 369);
    same("aux1 assignR", field(out(0).assignR), 372);
    same("aux56 assignR", field(out(3).assignR), 375);
    same("in0 pan", field(in(0).pan), 376);
    same("in14 pan", field(in(14).pan), 390);
    same("in0 fbSend0", field(in(0).fbSend[0]), 391);
    same("in11 fbSend0", field(in(11).fbSend[0]), 402);
    FeedbackUnitData& unit = AllData::feedbackData[0];
    same("fb bandSwitch0", field(unit.bandSwitch[0]), 403);
    same("fb master switch", field(unit.bandSwitch[6]), 409);
    same("fb gain0", field(unit.gain[0]), 410);
    same("fb q5", field(unit.q[5]), 421);
    same("fb freq0", field(unit.freq[0]), 422, true);
    same("fb freq5", field(unit.freq[5]), 432, true);
    same("fb outAssign0", field(unit.outAssign[0]), 434);
    same("fb outAssign3", field(unit.outAssign[3]), 437);
    same("fb mainAssign", field(unit.mainAssign), 438);
    same("dca1 level", field(AllData::dcaData[0].level), 439);
    same("dca6 level", field(AllData::dcaData[5].level), 444);
    same("dca1 mute", field(AllData::dcaData[0].mute), 445);
    same("dca6 mute", field(AllData::dcaData[5].mute), 450);
    same("dca1 member0", field(AllData::dcaData[0].member[0]), 451);
    same("dca2 member0", field(AllData::dcaData[1].member[0]), 473);
    same("dca2 member MAIN", field(AllData::dcaData[1].member[21]), 494);
    same("dca6 member MAIN", field(AllData::dcaData[5].member[21]), 582);

    InputChannelData& in0 = in(0);
    same("in0 fader", field(in0.fader), 583);
    same("in0 hpfFreq", field(in0.hpfFreq), 584, true);
    same("in0 hpfType", field(in0.hpfType), 586);
    same("in0 lpfFreq", field(in0.lpfFreq), 587, true);
    same("in0 lpfType", field(in0.lpfType), 589);
    same("in0 eqSwitch", field(in0.eqSwitch), 590);
    same("in0 eqGain0", field(in0.eqGain[0]), 591);
    same("in0 eqGain4", field(in0.eqGain[4]), 595);
    same("in0 eqQ0", field(in0.eqQ[0]), 596);
    same("in0 eqQ4", field(in0.eqQ[4]), 600);
    same("in0 eqFreq0", field(in0.eqFreq[0]), 601, true);
    same("in0 eqFreq4", field(in0.eqFreq[4]), 609, true);
    same("in0 lowShelf", field(in0.lowShelf), 611);
    same("in0 highShelf", field(in0.highShelf), 612);
    same("in0 gateThreshold", field(in0.gateThreshold), 613);
    same("in0 gateAttack", field(in0.gateAttack), 614);
    same("in0 gateHold", field(in0.gateHold), 615);
    same("in0 gateRelease", field(in0.gateRelease), 616);
    same("in0 gateSwitch", field(in0.gateSwitch), 617);
    same("in0 compThreshold", field(in0.compThreshold), 618);
    same("in0 compRatio", field(in0.compRatio), 619);
    same("in0 compAttack", field(in0.compAttack), 620);
    same("in0 compRelease", field(in0.compRelease), 621);
    same("in0 compSwitch", field(in0.compSwitch), 622);
    same("in0 delay", field(in0.delay), 623);
    row("in0 phase", field(in0.phase), -1, 624);
    row("in0 feedback", field(in0.feedback), -1, 625);
    row("in1 fader", field(in(1).fader), 624, 626);
    row("in11 delay", field(in(11).delay), 1074, 1096);
    row("in11 feedback", field(in(11).feedback), -1, 1098);
    row("in12 fader", field(in(12).fader), 1075, 1099);
    row("in12 phase", field(in(12).phase), -1, -1);
    row("in14 delay", field(in(14).delay), 1197, 1221);
    // An effect group takes 41 bytes in the dump, as an input group does without extras, but ends
    // in substance at highShelf, 29 bytes after the fader. The 11 bytes that follow have no target
    // in this table, and the next fader comes at 1198 + 41 = 1239.
    row("fx0 fader", field(fx(0).fader), 1198, 1222);
    row("fx0 hpfFreq", field(fx(0).hpfFreq), 1199, 1223, true);
    row("fx0 eqFreq4", field(fx(0).eqFreq[4]), 1224, 1248, true);
    row("fx0 highShelf", field(fx(0).highShelf), 1227, 1251);
    row("fx1 fader", field(fx(1).fader), 1239, 1263);
    row("fx1 highShelf", field(fx(1).highShelf), 1268, 1292);
    // Output groups are 64 bytes apart and hold 12 bands each, so aux56 starts at 1280 + 3 * 64 =
    // 1472 and main at 1536. The main pan follows the last group as a single byte.
    row("aux1 fader", field(out(0).fader), 1280, 1304);
    row("aux1 hpfFreq", field(out(0).hpfFreq), 1281, 1305, true);
    row("aux1 lpfType", field(out(0).lpfType), 1286, 1310);
    row("aux1 eqSwitch", field(out(0).eqSwitch), 1287, 1311);
    row("aux1 eqGain0", field(out(0).eqGain[0]), 1288, 1312);
    row("aux1 eqGain11", field(out(0).eqGain[11]), 1299, 1323);
    row("aux1 eqQ0", field(out(0).eqQ[0]), 1300, 1324);
    row("aux1 eqQ11", field(out(0).eqQ[11]), 1311, 1335);
    row("aux1 eqFreq0", field(out(0).eqFreq[0]), 1312, 1336, true);
    row("aux1 eqFreq11", field(out(0).eqFreq[11]), 1334, 1358, true);
    row("aux1 compThreshold", field(out(0).compThreshold), 1336, 1360);
    row("aux1 compSwitch", field(out(0).compSwitch), 1340, 1364);
    row("aux1 delayL", field(out(0).delayL), 1341, 1365);
    row("aux1 delayR", field(out(0).delayR), 1342, 1366);
    row("aux1 phase", field(out(0).phase), 1343, 1367);
    row("aux56 fader", field(out(3).fader), 1472, 1496);
    row("aux56 phase", field(out(3).phase), 1535, 1559);
    row("main fader", field(out(4).fader), 1536, 1560);
    row("main phase", field(out(4).phase), 1599, 1623);
    row("main pan", field(out(4).pan), 1600, 1624);
    // Each effect section has 47 bytes: the preset number, five block types and 41 parameter
    // bytes. Engine 1 therefore starts at 1601 + 47 = 1648, and its last byte, 1694, closes the
    // 1695-byte dump.
    row("fx0 presetNumber", field(fx(0).presetNumber), 1601, 1625);
    row("fx0 blockType0", field(fx(0).blockType[0]), 1602, 1626);
    row("fx0 blockType4", field(fx(0).blockType[4]), 1606, 1630);
    row("fx0 wah0", field(fx(0).wahParams[0]), 1607, 1631);
    row("fx0 wah4", field(fx(0).wahParams[4]), 1611, 1635);
    row("fx0 distortion0", field(fx(0).distortionParams[0]), 1612, 1636);
    row("fx0 distortion8", field(fx(0).distortionParams[8]), 1620, 1644);
    row("fx0 pitch0", field(fx(0).pitchParams[0]), 1621, 1645);
    row("fx0 pitch5", field(fx(0).pitchParams[5]), 1626, 1650);
    row("fx0 reverbDelay0", field(fx(0).reverbDelayParams[0]), 1627, 1651);
    row("fx0 reverbDelay11", field(fx(0).reverbDelayParams[11]), 1638, 1662);
    row("fx0 modeFx0", field(fx(0).modeFxParams[0]), 1639, 1663);
    row("fx0 modeFx8", field(fx(0).modeFxParams[8]), 1647, 1671);
    row("fx1 presetNumber", field(fx(1).presetNumber), 1648, 1672);
    row("fx1 modeFx8", field(fx(1).modeFxParams[8]), 1694, 1718);
    // Not carried by the dump.
    row("in0 fbSend1", field(in(0).fbSend[1]), -1, -1);
    row("in12 linkPartner", field(in(12).linkPartner), -1, -1);
    row("in0 levelL", field(in(0).levelL), -1, -1);
    row("fb unit 36 gain0", field(AllData::feedbackData[1].gain[0]), -1, -1);
    row("fx0 auxSendTap4", field(fx(0).auxSendTap[4]), -1, -1);
    row("fx1 levelR", field(fx(1).levelR), -1, -1);
    row("aux1 feedback", field(out(0).feedback), -1, -1);
    row("aux1 eqGain12", field(out(0).eqGain[12]), -1, -1);
    row("main eqFreq14", field(out(4).eqFreq[14]), -1, -1);
}

// Every field lands at its offset, with and without the identity extras;
// fields the dump does not carry keep their value.
void TestStoreImages::dumpPlacement()
{
    QFETCH(FieldRef, target);
    QFETCH(int, plain);
    QFETCH(int, extras);
    QFETCH(bool, be16);

    for (bool orvek : {false, true}) {
        AllData::loadDefaults();
        // Set after loadDefaults, so the row's identity is the one in force when the dump is
        // parsed, whatever the reset leaves behind.
        DeviceState::deviceId = orvek ? kOrvek : QByteArray("\x11\x16", 2);
        // The sentinel shows both that a carried field was really written and that an uncarried
        // one was left alone. Byte-wide fields are left out because the value would be cut to
        // 0xA5, which a dump byte can also have.
        if (target.width == 4)
            writeField(target, kSentinel);
        const int offset = orvek ? extras : plain;
        // Read after the sentinel is stored and before parsing, since this is the value an
        // uncarried field must still have.
        const int before = readField(target);
        QByteArray dump = patternDump(orvek ? 1719 : 1695);
        QVERIFY(AllData::parseStateData(dump));
        // parseStateData takes the bytes it uses out of the array, so an exactly sized dump ends
        // up empty.
        QVERIFY(dump.isEmpty());
        // A 16-bit field takes the byte at its offset as the high half. For in0 hpfFreq at 584 the
        // pattern gives 249 and then 0, so the expected value is 249 * 256 + 0 = 63744.
        const int expected = offset < 0 ? before
                             : be16   ? dumpByte(offset) * 256 + dumpByte(offset + 1)
                                      : dumpByte(offset);
        QCOMPARE(readField(target), expected);
    }
}

// The required size follows from the identity, not from the data: 1719 bytes for 18 22 and 1695
// otherwise. That is why 1695 bytes fail under the first identity, while 1719 bytes under an empty
// one are applied and leave 1719 - 1695 = 24.
void TestStoreImages::dumpLength_data()
{
    QTest::addColumn<QByteArray>("identity");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("rest"); // bytes left in the array after parsing

    QTest::newRow("orvek exact") << kOrvek << 1719 << true << 0;
    QTest::newRow("orvek longer") << kOrvek << 1724 << true << 5;
    QTest::newRow("orvek one short") << kOrvek << 1718 << false << 1718;
    QTest::newRow("orvek plain-sized") << kOrvek << 1695 << false << 1695;
    QTest::newRow("other exact") << QByteArray("\x12\x17", 2) << 1695 << true << 0;
    QTest::newRow("empty identity longer") << QByteArray() << 1719 << true << 24;
    QTest::newRow("other one short") << QByteArray() << 1694 << false << 1694;
    QTest::newRow("empty dump") << kOrvek << 0 << false << 0;
}

// A short dump changes nothing and reports failure; a longer one is applied
// up to the end of its layout and the rest is left in the array.
void TestStoreImages::dumpLength()
{
    QFETCH(QByteArray, identity);
    QFETCH(int, size);
    QFETCH(bool, applied);
    QFETCH(int, rest);

    AllData::loadDefaults();
    DeviceState::deviceId = identity;
    const QByteArray before = snapshot();
    QByteArray dump = patternDump(size);
    const QByteArray original = dump;
    QCOMPARE(AllData::parseStateData(dump), applied);
    // One comparison serves both outcomes. After a rejection rest equals the full size, so the
    // array must be untouched; after success only the tail beyond the layout may remain.
    QCOMPARE(dump, original.right(rest));
    // Works in both directions: a rejected dump must leave the tables identical, and an applied
    // one must change at least something in them.
    QCOMPARE(snapshot() == before, !applied);
}

// The rows join without gaps, each starting where the previous one ends, and together cover the
// 1414 bytes of the image. The image is not a plain cut of the dump: phantom comes before pad,
// only 12 of the 15 sends per effect are kept, and the dump bytes from 391 to 582 are left out.
void TestStoreImages::dumpToStateImage_data()
{
    QTest::addColumn<int>("image");    // offset in StateData (without extras)
    QTest::addColumn<int>("dump");     // offset in StateDump (without extras)
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("shift");    // extra offset of both when the extras apply

    QTest::newRow("gain") << 0 << 61 << 15 << 0;
    QTest::newRow("phantom") << 15 << 88 << 12 << 0;
    QTest::newRow("pad") << 27 << 76 << 12 << 0;
    QTest::newRow("fxSend0") << 39 << 100 << 12 << 0;
    QTest::newRow("fxSend1") << 51 << 115 << 12 << 0;
    QTest::newRow("aux pan level tap") << 63 << 130 << 204 << 0;
    QTest::newRow("assign left") << 267 << 334 << 21 << 0;
    QTest::newRow("assign right inputs") << 288 << 355 << 15 << 0;
    QTest::newRow("assign right fx repeats left") << 303 << 349 << 2 << 0;
    QTest::newRow("assign right outputs") << 305 << 372 << 4 << 0;
    QTest::newRow("pan") << 309 << 376 << 15 << 0;
    // The shift of -1 marks the one row whose length changes instead of its position, because the
    // extras lie inside the input groups. Its length is 15 * 41 = 615, or 639 with the extras.
    QTest::newRow("input groups") << 324 << 583 << 615 << -1;
    // The image keeps only the first 30 bytes of each effect group, so the two groups are 30 apart
    // here but 41 apart in the dump.
    QTest::newRow("fx1 group head") << 939 << 1198 << 30 << 24;
    QTest::newRow("fx2 group head") << 969 << 1239 << 30 << 24;
    QTest::newRow("aux and main groups") << 999 << 1280 << 321 << 24;
    QTest::newRow("effect sections") << 1320 << 1601 << 94 << 24;
}

// Parse a dump, build the image: each image row carries the dump's bytes.
void TestStoreImages::dumpToStateImage()
{
    QFETCH(int, image);
    QFETCH(int, dump);
    QFETCH(int, length);
    QFETCH(int, shift);

    for (bool orvek : {false, true}) {
        AllData::loadDefaults();
        DeviceState::deviceId = orvek ? kOrvek : QByteArray();
        const QByteArray d = patternDump(orvek ? 1719 : 1695);
        // Parsing empties its argument, so a copy is handed over and d stays available as the
        // reference for the comparison.
        QByteArray consumed = d;
        QVERIFY(AllData::parseStateData(consumed));
        const QByteArray s = AllData::getStateData();
        QCOMPARE(s.size(), orvek ? 1438 : 1414);
        // The announced size has to follow the identity just as the built image does.
        QCOMPARE(AllData::stateDataSize(), s.size());
        int len = length;
        int add = orvek ? shift : 0;
        if (shift < 0) { // input groups grow by the extras
            len += orvek ? 24 : 0;
            add = 0;
        }
        QCOMPARE(s.mid(image + add, len).toHex(' '), d.mid(dump + add, len).toHex(' '));
    }
}

// Values go out as low bytes, frequencies as 16-bit big-endian.
void TestStoreImages::stateImageBytes()
{
    // No identity is set here before the first image is built, yet 1438 bytes are expected, so the
    // identity in force after this call must be the one with the extras.
    AllData::loadDefaults();
    in(0).gain = 300;
    in(0).hpfFreq = 20;
    in(0).lpfFreq = 20000;
    in(0).phase = 0x41;
    in(0).feedback = 0x42;
    fx(0).fader = 0x55;
    const QByteArray s = AllData::getStateData();
    QCOMPARE(s.size(), 1438);
    // Gain sits at offset 0 and keeps only its low byte: 300 - 256 = 44.
    QCOMPARE(quint8(s.at(0)), quint8(44));
    // The group of input 0 starts at 324 with the fader, so hpfFreq takes 325 and 326, the filter
    // type 327 and lpfFreq 328 and 329. The extras come after the 41 regular bytes, at 324 + 41 =
    // 365.
    QCOMPARE(s.mid(325, 2), hex("0014"));
    QCOMPARE(s.mid(328, 2), hex("4e20"));
    QCOMPARE(s.mid(365, 2), hex("4142"));
    QCOMPARE(quint8(s.at(963)), quint8(0x55));

    // Only the identity changes, not the stored values. The 24 extra bytes vanish from the input
    // groups, so the same effect fader moves from 963 back to 939.
    DeviceState::deviceId.clear();
    const QByteArray plain = AllData::getStateData();
    QCOMPARE(plain.size(), 1414);
    QCOMPARE(quint8(plain.at(939)), quint8(0x55));
}

// Channel numbers run over all strips: 3 is an input, 15 the first effect engine and 21 main.
// Numbers without an EQ, here 22, 37 and -1, must give an empty block.
void TestStoreImages::eqBlock_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("block");

    QTest::newRow("input 3") << 3
        << hex("7f 0050 02 4e20 03 7f 00 60080100 61090101 620a0102 630b0103 640c0104");
    QTest::newRow("fx1") << 15
        << hex("7f 0050 02 4e20 03 7f 00 60080100 61090101 620a0102 630b0103 640c0104");
    // The main block has no shelf bytes after the low-pass type, and 15 bands instead of 5, so it
    // is 7 + 15 * 4 = 67 bytes long.
    QByteArray mainBlock = hex("01 0064 04 2ee0 05");
    for (int b = 0; b < 15; ++b)
        mainBlock += QByteArray(1, char(0x20 + b)) + char(0x40 + b) + char(0x07) + char(b);
    QTest::newRow("main") << 21 << mainBlock;
    QTest::newRow("channel 22") << 22 << QByteArray();
    QTest::newRow("dca") << 37 << QByteArray();
    QTest::newRow("negative") << -1 << QByteArray();
}

void TestStoreImages::eqBlock()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, block);

    AllData::loadDefaults();
    // Input 3 and effect engine 0 get the same values from one seeded record, which is why their
    // rows expect the same bytes. All three kinds of channel are filled for each row, so the
    // result depends on currentChannel alone.
    FxChannelData seeded{};
    seedEngine(seeded);
    InputChannelData& input = in(3);
    input.eqSwitch = seeded.eqSwitch; input.hpfFreq = seeded.hpfFreq; input.hpfType = seeded.hpfType;
    input.lpfFreq = seeded.lpfFreq; input.lpfType = seeded.lpfType;
    input.lowShelf = seeded.lowShelf; input.highShelf = seeded.highShelf;
    std::memcpy(input.eqGain, seeded.eqGain, sizeof input.eqGain);
    std::memcpy(input.eqQ, seeded.eqQ, sizeof input.eqQ);
    std::memcpy(input.eqFreq, seeded.eqFreq, sizeof input.eqFreq);
    fx(0) = seeded;
    OutputChannelData& main = out(4);
    main.eqSwitch = 1; main.hpfFreq = 100; main.hpfType = 4; main.lpfFreq = 12000; main.lpfType = 5;
    for (int b = 0; b < 15; ++b) {
        main.eqGain[b] = 0x20 + b;
        main.eqQ[b] = 0x40 + b;
        main.eqFreq[b] = 0x0700 + b;
    }
    DeviceState::currentChannel = channel;
    QCOMPARE(AllData::getEqBlockData().toHex(' '), block.toHex(' '));
}

void TestStoreImages::fxFileExport()
{
    AllData::loadDefaults();
    seedEngine(fx(0));
    DeviceState::currentChannel = 15;
    const QByteArray file = AllData::getFxFileData();
    QCOMPARE(file.size(), 91);
    QCOMPARE(file.toHex(' '), fxFile().toHex(' '));

    // Channels 15 and 16 are the effect engines. 14 and 17 are their direct neighbours and catch
    // an off-by-one in the range test.
    for (int channel : {14, 17, 0, -1}) {
        DeviceState::currentChannel = channel;
        QVERIFY(AllData::getFxFileData().isEmpty());
    }
}

// Exported from engine 1 and loaded into engine 2: everything but the preset
// number follows; exporting again gives the same bytes.
void TestStoreImages::fxFileRoundTrip()
{
    AllData::loadDefaults();
    seedEngine(fx(0));
    DeviceState::currentChannel = 15;
    const QByteArray file = AllData::getFxFileData();

    // Differs from the seeded 7 so that a load which copied the preset number would show.
    fx(1).presetNumber = 9;
    DeviceState::currentChannel = 16;
    QVERIFY(AllData::loadFxFileData(file));
    QCOMPARE(int(fx(1).presetNumber), 9);
    // Loading also keeps the 46 body bytes of the effect section, without its markers, in
    // DeviceState.
    QCOMPARE(DeviceState::fxSectionData, file.mid(5, 46));
    QCOMPARE(AllData::getFxFileData(), file);
    // Made equal only after the preset check above, so that the whole records can be compared.
    // That comparison also covers fields the file does not carry, which must be alike in both
    // engines after loadDefaults.
    fx(1).presetNumber = fx(0).presetNumber;
    QCOMPARE(std::memcmp(&fx(1), &fx(0), sizeof(FxChannelData)), 0);
}

// The two sections are not treated alike. Without the effect marker nothing is loaded, while a
// missing filter marker still lets the effect part through and returns true. A section that is
// found but ends too early rejects the whole file, so even a good effect part is not applied.
void TestStoreImages::fxFileLoad_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("effects"); // effect part applied
    QTest::addColumn<bool>("filter");  // filter part applied

    const QByteArray good = fxFile();
    QTest::newRow("valid fx2") << 16 << good << true << true << true;
    QTest::newRow("valid fx1") << 15 << good << true << true << true;
    QTest::newRow("input channel") << 14 << good << false << false << false;
    QTest::newRow("output channel") << 17 << good << false << false << false;
    QByteArray noFirst = good;
    // Index 3 is the fourth byte of the effect marker f0 f1 f2 04 01; index 57 below is the same
    // position in the filter marker, which starts at 54.
    noFirst[3] = '\x05';
    QTest::newRow("no first marker") << 16 << noFirst << false << false << false;
    QByteArray noSecond = good;
    noSecond[57] = '\x02';
    QTest::newRow("no second marker") << 16 << noSecond << true << true << false;
    QByteArray shortFx = good;
    // An early end marker at 40 leaves an effect body of 35 bytes instead of 46. The one placed at
    // 80 below cuts the filter body from 29 to 21. Both replacements keep the file at 91 bytes, so
    // the total length does not give them away.
    shortFx.replace(40, 3, hex("f2f1f0"));
    QTest::newRow("short effect body") << 16 << shortFx << false << false << false;
    QByteArray shortFilter = good;
    shortFilter.replace(80, 3, hex("f2f1f0"));
    QTest::newRow("short filter body") << 16 << shortFilter << false << false << false;
    QTest::newRow("sections swapped") << 16 << (good.mid(54) + good.left(54)) << true << true << true;
    // Loading accepts a file without end markers as long as the bodies are complete, whereas
    // fxFileCheck expects isFxFile to refuse a file that lacks either one.
    QByteArray noEnds = good;
    noEnds.replace(51, 3, hex("000000")).replace(88, 3, hex("000000"));
    QTest::newRow("no end markers") << 16 << noEnds << true << true << true;
    QTest::newRow("empty") << 16 << QByteArray() << false << false << false;
}

void TestStoreImages::fxFileLoad()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, file);
    QFETCH(bool, result);
    QFETCH(bool, effects);
    QFETCH(bool, filter);

    AllData::loadDefaults();
    FxChannelData source{};
    seedEngine(source);
    // A recognisable earlier value, so that a refused file can be shown to leave the stored
    // section alone.
    const QByteArray oldSection = hex("abcdef");
    DeviceState::fxSectionData = oldSection;
    DeviceState::currentChannel = channel;
    const QByteArray before = snapshot();
    // Engine 0 belongs to channel 15. For the rows with a channel outside the engines the choice
    // has no effect, since they return before target is used.
    FxChannelData& target = fx(channel == 15 ? 0 : 1);
    const FxChannelData original = target;

    QCOMPARE(AllData::loadFxFileData(file), result);
    if (!effects) {
        QCOMPARE(snapshot(), before);
        QCOMPARE(DeviceState::fxSectionData, oldSection);
        return;
    }
    // Only the first 46 bytes are compared here; fxFileRoundTrip checks the exact length for a
    // regular file.
    QCOMPARE(DeviceState::fxSectionData.left(46), hex(kFxBody));
    QCOMPARE(std::memcmp(target.blockType, source.blockType, 5), 0);
    // Compares the five parameter arrays as a single run of 41 bytes from wahParams on, so they
    // must lie back to back in FxChannelData. Inserting or moving a member there means revising
    // this line.
    QCOMPARE(std::memcmp(target.wahParams, source.wahParams, 5 + 6 + 9 + 9 + 12), 0);
    QCOMPARE(int(target.presetNumber), int(original.presetNumber));
    // When the filter section is missing, the EQ fields must still hold what they had before the
    // load, even though the effect part was replaced.
    const FxChannelData& eq = filter ? source : original;
    QCOMPARE(target.eqSwitch, eq.eqSwitch);
    QCOMPARE(target.hpfFreq, eq.hpfFreq);
    QCOMPARE(target.lpfFreq, eq.lpfFreq);
    QCOMPARE(target.lpfType, eq.lpfType);
    QCOMPARE(target.highShelf, eq.highShelf);
    QCOMPARE(std::memcmp(target.eqFreq, eq.eqFreq, sizeof target.eqFreq), 0);
    QCOMPARE(std::memcmp(target.eqGain, eq.eqGain, sizeof target.eqGain), 0);
}

// isFxFile is stricter than loading: it wants exactly 91 bytes, both sections and both end
// markers. The order of the sections is free.
void TestStoreImages::fxFileCheck_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");

    const QByteArray good = fxFile();
    QTest::newRow("as exported") << good << true;
    QTest::newRow("sections swapped") << (good.mid(54) + good.left(54)) << true;
    QTest::newRow("90 bytes") << good.left(90) << false;
    QTest::newRow("92 bytes") << (good + hex("00")) << false;
    QByteArray noFxEnd = good;
    noFxEnd.replace(51, 3, hex("000000"));
    QTest::newRow("no effect end marker") << noFxEnd << false;
    QByteArray noFilterEnd = good;
    noFilterEnd.replace(88, 3, hex("000000"));
    QTest::newRow("no filter end marker") << noFilterEnd << false;
    QByteArray moved = good;
    // Puts a second filter marker at 10 to 14, in the first parameter block, while the real one
    // stays at 54. This must be refused, although fxFileMarkerBytesInRange expects the same five
    // bytes to pass at 5 to 9, among the block types.
    moved.replace(10, 5, hex("f0f1f20105"));
    QTest::newRow("filter marker also inside the effect body") << moved << false;
    // Builds on the array changed above: with the real marker zeroed, the one inside the effect
    // body is the only one left.
    moved.replace(54, 5, hex("0000000000"));
    QTest::newRow("filter marker moved into the effect body") << moved << false;
    QByteArray shortFx = good;
    shortFx.replace(40, 3, hex("f2f1f0"));
    QTest::newRow("short effect body") << shortFx << false;
    QByteArray shortFilter = good;
    shortFilter.replace(80, 3, hex("f2f1f0"));
    QTest::newRow("short filter body") << shortFilter << false;
    QByteArray noFilter = good;
    noFilter[57] = '\x02';
    QTest::newRow("no filter marker") << noFilter << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestStoreImages::fxFileCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    QCOMPARE(AllData::isFxFile(file), accepted);
}

void TestStoreImages::fxFileMarkerBytesInRange_data()
{
    QTest::addColumn<QByteArray>("blockTypes");
    QTest::addColumn<bool>("swapped"); // the filter section first
    // Each entry is exactly five bytes, one per block type; the end marker is only three long and
    // is filled up with 03 05.
    const struct { const char* name; const char* bytes; } rows[] = {
        {"end marker", "f2f1f00305"},
        {"filter section marker", "f0f1f20105"},
        {"effect section marker", "f0f1f20401"},
    };
    for (const auto& r : rows) {
        QTest::newRow(r.name) << hex(r.bytes) << false;
        QTest::newRow(QByteArray(r.name).append(", sections swapped").constData()) << hex(r.bytes) << true;
    }
}

// Block types are carried as they are, so in-range values may spell a section
// marker; the file is still read back at its fixed offsets.
void TestStoreImages::fxFileMarkerBytesInRange()
{
    QFETCH(QByteArray, blockTypes);
    QFETCH(bool, swapped);
    AllData::loadDefaults();
    FxChannelData& r = fx(0);
    r.eqSwitch = 127; r.hpfFreq = 80; r.hpfType = 2; r.lpfFreq = 18000; r.lpfType = 3;
    for (int k = 0; k < 5; ++k) {
        r.eqGain[k] = 100 + k; r.eqQ[k] = 10 + k; r.eqFreq[k] = 1000 + k;
    }
    // Takes each parameter from the top of its own range, alternating between max and max - 1, so
    // the values stay tied to the range table. With a max of 100 the bytes would be 100, 99, 100
    // and so on.
    for (int b = 0; b < 5; ++b) {
        int size = 0;
        quint8* bytes = AllData::fxBlock(r, b, &size);
        for (int j = 0; j < size; ++j)
            bytes[j] = quint8(AllData::valueRange(AllData::fxParamRange(b, j)).max - j % 2);
    }
    std::memcpy(r.blockType, blockTypes.constData(), 5);
    DeviceState::currentChannel = 15;
    QByteArray file = AllData::getFxFileData();
    QCOMPARE(file.size(), 91);
    if (swapped)
        file = file.mid(54) + file.left(54);

    // Both checks must pass before loading is tried, so a failure shows whether recognising the
    // file or reading it went wrong.
    QVERIFY(AllData::isFxFile(file));
    QVERIFY(AllData::checkFxFile(file));
    fx(1).presetNumber = 9;
    DeviceState::currentChannel = 16;
    QVERIFY(AllData::loadFxFileData(file));
    // Compares with a fresh export of engine 1 and not with file, because the body is at offset 5
    // only when the effect section comes first. In the swapped file it starts at 37 + 5 = 42.
    QCOMPARE(DeviceState::fxSectionData, AllData::getFxFileData().mid(5, 46));
    QCOMPARE(int(fx(1).presetNumber), 9);
    fx(1).presetNumber = fx(0).presetNumber;
    QCOMPARE(std::memcmp(&fx(1), &fx(0), sizeof(FxChannelData)), 0);
}

// Creates a QCoreApplication, so the tests run without a display. The slots defined below it still
// belong to the run, because main needs only the class declaration.
QTEST_GUILESS_MAIN(TestStoreImages)
// The fuzz targets' seed files that stand for good files pass the import checks.
void TestStoreImages::fuzzSeedsAccepted_data()
{
    // Adds one row per seed file found on disk, so new seeds are covered without a change here.
    // Every file in fuzz_fxfile has to be a good one, while from fuzz_statedata only names
    // starting with image_ are taken.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("image");
    const QString root = QStringLiteral(ORVEK_SOURCE_DIR "/tests/fuzz/corpus/");
    for (const QString& name : QDir(root + "fuzz_fxfile").entryList(QDir::Files))
        QTest::newRow(qPrintable(name)) << root + "fuzz_fxfile/" + name << false;
    for (const QString& name : QDir(root + "fuzz_statedata").entryList({ "image_*" }, QDir::Files))
        QTest::newRow(qPrintable(name)) << root + "fuzz_statedata/" + name << true;
}

void TestStoreImages::fuzzSeedsAccepted()
{
    QFETCH(QString, path);
    QFETCH(bool, image);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray seed = file.readAll();
    // Also guards the access to the first byte below, which needs at least one byte.
    QVERIFY(!seed.isEmpty());
    // The first byte of a seed is not part of the payload, so both branches check from the second
    // byte on. For an image it selects the identity, which must be set before the check because
    // the image size depends on it: 1438 bytes with the extras, 1414 without.
    if (image) {
        // First byte bit 0: the identity 18 22.
        DeviceState::deviceId = (seed.at(0) & 1) ? QByteArray("\x12\x16", 2) : QByteArray(2, '\0');
        QVERIFY(AllData::checkStateData(seed.mid(1)));
    } else {
        QVERIFY(AllData::checkFxFile(seed.mid(1)));
    }
}

#include "tst_store_images.moc"
