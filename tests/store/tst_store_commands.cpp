// Command builder: golden payloads of every command type, frame ids, bulk lengths.
#include <QtTest>

#include "alldata.h"

namespace {

// Checks the bytes the command builder puts out against payloads written by hand. Known values go
// into the store's tables and globals, one command is built from them, and the result is compared
// with a frame put together here from id, length, payload and checksum. The initial values of the
// store's globals are checked in the set-up step, which has to come before anything else touches
// them. The later tests set the frame id and the tables they need for themselves, so their rows
// can be run alone or in a different order. Commands that must be refused are expected to give an
// empty array, yet still use up a frame id.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Distinct values in the records the rows read; stored values above 255 go
// out as their low byte.
void seedTables()
{
    // Fields not set below stay at their defaults, and some rows rely on that: "4 aux1 band 3
    // defaults" reads output record 0 and "11 main default" the main output's high-pass frequency,
    // so seeding either would break them.
    AllData::loadDefaults();

    // Record 3 is channel 3 on the wire. Channel numbers run on through the tables: FX records
    // start at 15, outputs at 17, feedback units at 35 and DCA groups at 37.
    InputChannelData& in = AllData::inputData[3];
    // Wider than a byte on purpose: row "1 input" expects 11, the low byte of 0x111.
    in.mute = 0x111;
    in.pfl = 0x12; in.phantom = 0x13; in.gain = 0x14; in.pad = 0x15; in.fader = 0x16;
    // Frequencies go out as two bytes, high byte first, so the values here have two different
    // halves: 0x0150 must appear as 01 50 in row "11 input", and a swap of the bytes would show.
    in.hpfFreq = 0x0150; in.lpfFreq = 0x4E20; in.hpfType = 0x17; in.lpfType = 0x18; in.eqSwitch = 0x19;
    // The band number is added to the base, so a frame that packs the wrong band or the wrong
    // field differs. Band 2 gives gain 22, Q 2a and frequency 12 32, the order row "4 input band
    // 2" expects.
    for (int k = 0; k < 5; ++k) {
        in.eqGain[k] = 0x20 + k;
        in.eqQ[k] = 0x28 + k;
        in.eqFreq[k] = 0x1230 + k;
    }
    in.lowShelf = 0x1A; in.highShelf = 0x1B;
    in.gateThreshold = 0x40; in.gateAttack = 0x41; in.gateHold = 0x42; in.gateRelease = 0x43;
    in.gateSwitch = 0x44;
    in.compThreshold = 0x45; in.compRatio = 0x46; in.compAttack = 0x47; in.compRelease = 0x48;
    in.compSwitch = 0x49;
    in.delay = 0x4A; in.phase = 0x4B; in.pan = 0x4C;
    for (int k = 0; k < 4; ++k) {
        in.auxPan[k] = quint8(0x50 + k);
        in.auxSendTap[k] = 0x56 + k;
        in.auxSendLevel[k] = 0x5A + k;
    }
    in.fxSend[0] = 0x54; in.fxSend[1] = 0x55;
    in.assignL = 0x5E; in.assignR = 0x5F;
    for (int k = 0; k < 8; ++k)
        in.param19[k] = 0x60 + k;
    in.fbSend[0] = 0x68; in.fbSend[1] = 0x69;
    in.feedback = 0x6A;
    in.linkPartner = 2;
    // Channels 12 and 13 hold phase values of their own, though only 13 may send one. Row "20
    // digital 12" stays empty because of its channel, not because there is nothing to send. The
    // feedback value of channel 12 serves row "32 digital 12" in the same way.
    AllData::inputData[12].phase = 0x7A;
    AllData::inputData[13].phase = 0x7B;
    AllData::inputData[12].feedback = 0x7C;

    // FX record 1, channel 16 on the wire (hex 10 in the payloads).
    FxChannelData& fx = AllData::fxData[1];
    fx.mute = 0x81; fx.pfl = 0x82; fx.fader = 0x83;
    fx.hpfFreq = 0x00C8; fx.lpfFreq = 0x3A98; fx.hpfType = 0x84; fx.lpfType = 0x85; fx.eqSwitch = 0x86;
    for (int k = 0; k < 5; ++k) {
        fx.eqGain[k] = 0x90 + k;
        fx.eqQ[k] = 0x98 + k;
        fx.eqFreq[k] = 0x0A00 + k;
        fx.blockType[k] = quint8(0xB0 + k);
    }
    fx.lowShelf = 0x87; fx.highShelf = 0x88;
    for (int k = 0; k < 4; ++k) {
        fx.auxSendLevel[k] = 0xA0 + k;
        fx.auxPan[k] = quint8(0xAC + k);
    }
    // Six taps against four send levels: type 29 accepts FX index 5 and refuses 6, while type 28
    // is tried on this channel with bus 3.
    for (int k = 0; k < 6; ++k)
        fx.auxSendTap[k] = 0xA4 + k;
    fx.assign = 0xAA;
    fx.presetNumber = 0xB5;
    // The rows show block 3 as the longest, 12 bytes, so a step of 12 keeps the values of the
    // blocks apart, and the highest one checked, f8, still fits a byte. Byte 0 is what type 52
    // sends; type 41 sends byte index + 1. For block 2, parameter 4 that is C0 + 24 + 5 = dd.
    for (int b = 0; b < 5; ++b) {  // block b, byte j = C0 + 12b + j
        int size = 0;
        quint8* bytes = AllData::fxBlock(fx, b, &size);
        for (int j = 0; j < size; ++j)
            bytes[j] = quint8(0xC0 + 12 * b + j);
    }

    // Output record 1, channel 18. Its 15 bands, against 5 on inputs and FX, are why type 4
    // accepts band 14 here and refuses band 15.
    OutputChannelData& out = AllData::outputData[1];
    out.mute = 0x31; out.pfl = 0x32; out.pan = 0x33; out.fader = 0x34;
    out.hpfFreq = 0x0028; out.lpfFreq = 0x2710; out.hpfType = 0x35; out.lpfType = 0x36; out.eqSwitch = 0x37;
    for (int k = 0; k < 15; ++k) {
        out.eqGain[k] = 0x40 + k;
        out.eqQ[k] = 0x50 + k;
        out.eqFreq[k] = 0x0300 + k;
    }
    out.phase = 0x38; out.delayL = 0x39; out.delayR = 0x3A;
    out.compThreshold = 0x3B; out.compRatio = 0x3C; out.compAttack = 0x3D; out.compRelease = 0x3E;
    out.compSwitch = 0x3F; out.feedback = 0x60; out.assignL = 0x61; out.assignR = 0x62;

    // Record 4 is the main output, channel 21. Its assign and feedback values are set although
    // types 26 and 32 must refuse this channel; pan and phase do go out, as 77 and 79.
    OutputChannelData& main = AllData::outputData[4];
    main.pan = 0x77; main.assignL = 0x78; main.phase = 0x79; main.feedback = 0x7D;

    FeedbackUnitData& fb = AllData::feedbackData[1];
    // Seven switches but six bands: index 6 is the master switch, so type 47 accepts 6 while type
    // 4 refuses it for a feedback unit.
    for (int k = 0; k < 7; ++k)
        fb.bandSwitch[k] = 0x10 + k;
    for (int k = 0; k < 6; ++k) {
        fb.gain[k] = 0x20 + k;
        fb.q[k] = 0x28 + k;
        fb.freq[k] = 0x0500 + k;
    }
    for (int k = 0; k < 4; ++k)
        fb.outAssign[k] = 0x30 + k;
    fb.mainAssign = 0x34;

    // Group 2 is channel 39 for mute and level. Type 53 takes the group number itself instead, so
    // its row passes 2 and expects 27, hex for 39, in the payload.
    DcaGroupData& dca = AllData::dcaData[2];
    dca.mute = 0x7F;
    dca.level = 0xBE;
    for (int k = 0; k < 22; ++k)
        dca.member[k] = quint8(0x40 + k);

    // From here on the values belong to the whole console and not to one channel; the commands
    // that send them take them from these globals.
    AllData::rtaState = 0x7F;
    AllData::footSwitch = 3;
    AllData::mp3PlayMode = 2;
    AllData::linkMode = 1;
    AllData::copyTargets = hex("010211");
    AllData::sceneData = hex("010203");
    DeviceState::fxSectionData = hex("0a0b0c");
    // Types 42, 49, 64 and 65 put the current channel into the payload, so their rows carry 10,
    // hex for 16, whatever channel argument they were called with.
    DeviceState::currentChannel = 16;
}

// Builds the expected frame without the store's own framing code, so that an error there can't
// cancel itself out: six fixed bytes, the id, a two-byte length with the high byte first, the
// payload, and its checksum.
QByteArray frameOf(int id, const QByteArray& payload)
{
    QByteArray f = hex("c56735313130");
    // The length counts the checksum as well as the payload, but not the nine bytes in front: a
    // payload of 3 bytes gives 0004.
    const int length = payload.size() + 1;
    f.append(char(id)).append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    // The sum covers the payload alone and wraps at 256: ff + f7 = 1f6 goes out as f6.
    quint8 sum = 0;
    for (char c : payload)
        sum = quint8(sum + quint8(c));
    return f.append(char(sum));
}

} // namespace

class TestStoreCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void payloads_data();
    void payloads();
    void frameIds_data();
    void frameIds();
    void bulkLengths_data();
    void bulkLengths();
    void frameOverloads();
};

// Process start: the first frame built carries id 2; input 0 starts muted.
void TestStoreCommands::initTestCase()
{
    // These three are read before loadDefaults() and before the first command, as they stand for
    // the values at process start. Qt Test runs this function ahead of the test functions, and a
    // command built earlier would already have moved the id.
    QCOMPARE(DeviceState::frameId, 1);
    QCOMPARE(AllData::footSwitch, 1);
    QCOMPARE(AllData::mp3Enabled, -1);
    AllData::loadDefaults();
    QCOMPARE(AllData::buildCommand(1, 0), hex("c56735313130 02 0004 02007f 81"));
    // The check bytes end in the id used last, here 02, so they have to be read before the next
    // command is built.
    QCOMPARE(AllData::getCheck(), hex("658248 02"));
    QCOMPARE(AllData::buildCommand(-1, 247, 255), hex("c56735313130 03 0003 fff7 f6"));
}

void TestStoreCommands::payloads_data()
{
    // These columns are the arguments of buildCommand() in order. Channel, index and value mean
    // what the type makes of them: for type -1 the channel column holds a selector such as 240,
    // 242 or 247.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("payload"); // empty: no frame

    auto row = [](const char* name, int type, int channel, int index, int value, const char* payload) {
        QTest::newRow(name) << type << channel << index << value << hex(payload);
    };
    // For selector 240 the selector comes first in the payload, for 247 and 242 it follows ff.
    // With 242 the value picks the query: 0, 192 and 160 give frames, the last one also carrying
    // the index, and 5 gives none.
    row("-1 connect", -1, 240, 127, -1, "f0 7f");
    row("-1 disconnect", -1, 240, 0, -1, "f0 00");
    row("-1 identity query", -1, 247, 255, -1, "ff f7");
    row("-1 dump request", -1, 242, 255, 0, "ff f2 00");
    row("-1 query c0", -1, 242, 255, 192, "ff f2 c0");
    row("-1 effect block query", -1, 242, 1, 160, "ff f2 a0 01 00");
    row("-1 242 other value", -1, 242, 255, 5, "");
    row("-1 other selector", -1, 100, 1, -1, "");
    row("0 status poll", 0, 245, 127, -1, "f5 7f");
    // Rows for the per-channel types go through the kinds of channel, including ones that lack the
    // field. Channels 22, 43 and -1 have no mute and must give no frame instead of reading beyond
    // a table.
    row("1 input", 1, 3, -1, -1, "02 03 11");
    row("1 fx", 1, 16, -1, -1, "02 10 81");
    row("1 output", 1, 18, -1, -1, "02 12 31");
    row("1 dca", 1, 39, -1, -1, "02 27 7f");
    row("1 channel 22", 1, 22, -1, -1, "");
    row("1 channel 43", 1, 43, -1, -1, "");
    row("1 channel -1", 1, -1, -1, -1, "");
    row("2 input", 2, 3, -1, -1, "03 03 12");
    row("2 fx", 2, 16, -1, -1, "03 10 82");
    row("2 output", 2, 18, -1, -1, "03 12 32");
    row("2 dca", 2, 39, -1, -1, "");
    row("3 input", 3, 3, -1, -1, "01 03 16");
    row("3 fx", 3, 16, -1, -1, "01 10 83");
    row("3 output", 3, 18, -1, -1, "01 12 34");
    row("3 dca level", 3, 39, -1, -1, "01 27 be");
    row("3 channel 22", 3, 22, -1, -1, "");
    row("4 input band 2", 4, 3, 2, -1, "09 03 02 22 2a 12 32");
    row("4 input band 5", 4, 3, 5, -1, "");
    row("4 input band -1", 4, 3, -1, -1, "");
    row("4 fx band 4", 4, 16, 4, -1, "09 10 04 94 9c 0a 04");
    row("4 aux1 band 3 defaults", 4, 17, 3, -1, "09 11 03 78 0a 00 a0");
    row("4 output band 14", 4, 18, 14, -1, "09 12 0e 4e 5e 03 0e");
    row("4 output band 15", 4, 18, 15, -1, "");
    row("4 feedback band 5", 4, 36, 5, -1, "09 24 05 25 2d 05 05");
    row("4 feedback band 6", 4, 36, 6, -1, "");
    row("4 dca", 4, 39, 0, -1, "");
    row("5 input", 5, 3, -1, -1, "08 03 19");
    row("5 fx", 5, 16, -1, -1, "08 10 86");
    row("5 output", 5, 18, -1, -1, "08 12 37");
    row("5 feedback", 5, 35, -1, -1, "");
    row("6 input", 6, 3, -1, -1, "0d 03 40 41 42 43");
    row("6 fx", 6, 16, -1, -1, "");
    row("7 input", 7, 3, -1, -1, "0c 03 44");
    row("7 output", 7, 18, -1, -1, "");
    row("8 input", 8, 3, -1, -1, "0b 03 45 46 47 48");
    row("8 output", 8, 18, -1, -1, "0b 12 3b 3c 3d 3e");
    row("8 fx", 8, 16, -1, -1, "");
    row("9 input", 9, 3, -1, -1, "0a 03 49");
    row("9 output", 9, 18, -1, -1, "0a 12 3f");
    row("9 fx", 9, 16, -1, -1, "");
    row("10 input", 10, 3, -1, -1, "05 03 4e 20");
    row("10 fx", 10, 16, -1, -1, "05 10 3a 98");
    row("10 output", 10, 18, -1, -1, "05 12 27 10");
    row("10 feedback", 10, 35, -1, -1, "");
    row("11 input", 11, 3, -1, -1, "04 03 01 50");
    row("11 fx", 11, 16, -1, -1, "04 10 00 c8");
    row("11 output", 11, 18, -1, -1, "04 12 00 28");
    row("11 main default", 11, 21, -1, -1, "04 15 00 14");
    row("11 dca", 11, 39, -1, -1, "");
    row("12 input", 12, 3, -1, -1, "07 03 18");
    row("12 fx", 12, 16, -1, -1, "07 10 85");
    row("12 output", 12, 18, -1, -1, "07 12 36");
    row("13 no row", 13, 0, -1, -1, "");
    row("14 input", 14, 3, -1, -1, "06 03 17");
    row("14 fx", 14, 16, -1, -1, "06 10 84");
    row("14 output", 14, 18, -1, -1, "06 12 35");
    row("16 input", 16, 3, -1, -1, "19 03 14");
    row("16 fx", 16, 16, -1, -1, "");
    row("17 input", 17, 3, -1, -1, "3a 03 15");
    row("17 output", 17, 18, -1, -1, "");
    row("18 rta", 18, 0, -1, -1, "f9 7f");
    row("19 input", 19, 3, 0, -1, "0e 03 00 4a");
    row("19 output left", 19, 18, 0, -1, "0e 12 00 39");
    row("19 output right", 19, 18, 1, -1, "0e 12 01 3a");
    // Only index 0 selects the left delay; a different index sends the right one, with the index
    // passed on unchanged.
    row("19 output other index", 19, 18, 5, -1, "0e 12 05 3a");
    row("19 fx", 19, 15, 0, -1, "");
    row("20 input", 20, 3, -1, -1, "18 03 4b");
    row("20 stereo 13", 20, 13, -1, -1, "18 0d 7b");
    row("20 digital 12", 20, 12, -1, -1, "");
    row("20 stereo 14", 20, 14, -1, -1, "");
    row("20 output", 20, 18, -1, -1, "18 12 38");
    row("20 main", 20, 21, -1, -1, "18 15 79");
    row("20 fx", 20, 16, -1, -1, "");
    row("21 input", 21, 3, -1, -1, "10 03 4c");
    row("21 main", 21, 21, -1, -1, "10 15 77");
    row("21 aux1", 21, 17, -1, -1, "");
    row("21 fx", 21, 16, -1, -1, "");
    row("22 input bus 2", 22, 3, 2, -1, "2b 03 02 52");
    row("22 fx bus 3", 22, 16, 3, -1, "2b 10 03 af");
    row("22 input bus 4", 22, 3, 4, -1, "");
    row("22 output", 22, 18, 2, -1, "");
    row("23 input", 23, 3, -1, -1, "16 03 13");
    row("23 fx", 23, 16, -1, -1, "");
    row("24 input", 24, 3, -1, -1, "0f 03 01 1b");
    row("24 fx", 24, 16, -1, -1, "0f 10 01 88");
    row("24 output", 24, 18, -1, -1, "");
    row("25 input", 25, 3, -1, -1, "0f 03 00 1a");
    row("25 fx", 25, 16, -1, -1, "0f 10 00 87");
    row("25 output", 25, 18, -1, -1, "");
    row("26 input", 26, 3, 0, -1, "12 03 00 5e");
    row("26 fx", 26, 16, 0, -1, "12 10 00 aa");
    row("26 output", 26, 18, 0, -1, "12 12 00 61");
    row("26 main", 26, 21, 0, -1, "");
    row("26 feedback", 26, 36, 0, -1, "12 24 00 34");
    row("26 dca", 26, 39, 0, -1, "");
    row("27 input", 27, 3, 1, -1, "12 03 01 5f");
    row("27 output", 27, 18, 1, -1, "12 12 01 62");
    row("27 main", 27, 21, 1, -1, "");
    row("27 fx", 27, 16, 1, -1, "");
    row("28 input bus 1", 28, 3, 1, -1, "14 03 01 5b");
    row("28 fx bus 3", 28, 16, 3, -1, "14 10 03 a3");
    row("28 feedback bus 2", 28, 36, 2, -1, "14 24 02 32");
    row("28 input bus 4", 28, 3, 4, -1, "");
    row("28 output", 28, 18, 0, -1, "");
    row("29 input bus 3", 29, 3, 3, -1, "15 03 03 59");
    row("29 fx index 5", 29, 16, 5, -1, "15 10 05 a9");
    row("29 input bus 4", 29, 3, 4, -1, "");
    row("29 fx index 6", 29, 16, 6, -1, "");
    row("30 input 7", 30, 3, 7, -1, "13 03 07 67");
    row("30 fx", 30, 16, 2, -1, "13 10 02 00");
    row("30 feedback 3", 30, 36, 3, -1, "13 24 03 33");
    row("30 input 8", 30, 3, 8, -1, "");
    row("30 feedback 4", 30, 36, 4, -1, "");
    row("31 input engine 1", 31, 3, 1, -1, "11 03 01 55");
    row("31 input engine 2", 31, 3, 2, -1, "");
    row("31 fx", 31, 16, 0, -1, "");
    row("32 input", 32, 3, -1, -1, "17 03 6a");
    row("32 digital 12", 32, 12, -1, -1, "");
    row("32 output", 32, 18, -1, -1, "17 12 60");
    row("32 main", 32, 21, -1, -1, "");
    row("35 fx1", 35, 15, -1, -1, "22 0f 03");
    row("35 aux1", 35, 17, -1, -1, "");
    row("36 fx", 36, 16, -1, -1, "1f 10 b5");
    row("36 input", 36, 3, -1, -1, "");
    row("37 fx block 3", 37, 16, 3, -1, "1e 10 03 b3");
    row("37 fx block 5", 37, 16, 5, -1, "");
    // Nothing is read from the tables here: channel, index and value go out as given, so input
    // channel 7 gets a frame although type 41 refuses inputs.
    row("38 any channel", 38, 7, 4, 9, "20 07 00 04 09");
    row("41 block 0 last", 41, 16, 0, 3, "20 10 00 04 c4");
    row("41 block 0 past", 41, 16, 0, 4, "");
    row("41 block 2 last", 41, 16, 2, 4, "20 10 02 05 dd");
    row("41 block 3 last", 41, 16, 3, 10, "20 10 03 0b ef");
    row("41 block 4 last", 41, 16, 4, 7, "20 10 04 08 f8");
    row("41 param -1", 41, 16, 1, -1, "");
    row("41 block 5", 41, 16, 5, 0, "");
    row("41 input", 41, 3, 0, 0, "");
    row("42 copy", 42, 246, -1, -1, "f6 10 01 02 11");
    row("43 store user mode", 43, 243, 5, -1, "f3 00 05");
    row("44 recall user mode", 44, 243, 5, -1, "f3 01 05");
    row("45 query", 45, 7, -1, -1, "ff 07 00");
    // The input comes from the index, and the channel only picks the unit: 35 becomes 00 and sends
    // fbSend[0], 36 becomes 01 and sends fbSend[1].
    row("46 unit 35", 46, 35, 3, -1, "27 03 00 68");
    row("46 unit 36", 46, 36, 3, -1, "27 03 01 69");
    row("46 input 12", 46, 35, 12, -1, "");
    row("46 input -1", 46, 35, -1, -1, "");
    row("46 not a unit", 46, 17, 3, -1, "");
    row("47 master switch", 47, 36, 6, -1, "28 24 06 16");
    row("47 band 7", 47, 36, 7, -1, "");
    row("47 input", 47, 3, 0, -1, "");
    row("49 eq reset", 49, 253, -1, -1, "fd 10");
    row("50 heartbeat", 50, 250, -1, -1, "fa");
    row("51 scene upload", 51, 242, -1, -1, "f2 00 01 02 03");
    row("52 block 0", 52, 16, 0, -1, "1d 10 00 c0");
    row("52 block 1", 52, 16, 1, -1, "1d 10 01 cc");
    row("52 block 5", 52, 16, 5, -1, "");
    row("52 input", 52, 3, 0, -1, "");
    row("53 member", 53, 2, 5, -1, "2a 27 05 45");
    row("53 group 6", 53, 6, 0, -1, "");
    row("53 member 22", 53, 2, 22, -1, "");
    row("54 clear", 54, 39, -1, -1, "2a 27 64");
    row("63 store preset", 63, 16, 25, -1, "21 10 19");
    row("63 input", 63, 3, 25, -1, "");
    row("64 effect section", 64, 242, -1, -1, "f2 a0 10 00 ff 0a 0b 0c");
    // Order of the block: switch, high-pass frequency and type, low-pass frequency and type, the
    // two shelves, then four bytes for each band (gain, Q, two of frequency). That is 13 bytes and
    // 5 x 4 for the bands, 33 in all.
    row("65 eq block", 65, 242, -1, -1,
        "f2 09 10 00 86 00c8 84 3a98 85 87 88 90980a00 91990a01 929a0a02 939b0a03 949c0a04");
    row("66 previous", 66, 0, -1, -1, "fe 00");
    row("67 next", 67, 0, -1, -1, "fe 01");
    row("68 play", 68, 0, -1, -1, "fe 02");
    row("69 record", 69, 0, -1, -1, "fe 03");
    row("70 play mode", 70, 0, -1, -1, "fe 04 02");
    row("251 link", 251, 3, -1, -1, "fb 03 02");
    row("251 fx", 251, 16, -1, -1, "");
    row("252 link mode", 252, 0, -1, -1, "fc 01");
    row("255 serial", 255, 0, -1, -1, "f7 0c 01");
    row("255 tcp", 255, 1, -1, -1, "f7 0c 02");
    row("15 no row", 15, 3, -1, -1, "");
    row("33 no row", 33, 16, -1, -1, "");
    row("-2 no row", -2, 3, -1, -1, "");
}

void TestStoreCommands::payloads()
{
    QFETCH(int, type);
    QFETCH(int, channel);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(QByteArray, payload);

    // Done anew for each row, so that no row depends on what an earlier one left behind.
    seedTables();
    DeviceState::frameId = 100;
    const QByteArray frame = AllData::buildCommand(type, channel, index, value);
    // Checked before the payload since it holds for refused commands too: 100 becomes 101 whether
    // or not a frame comes out.
    QCOMPARE(DeviceState::frameId, 101);
    QCOMPARE(AllData::getCheck(), hex("658248 65"));
    if (payload.isEmpty())
        QCOMPARE(frame, QByteArray());
    else
        QCOMPARE(frame.toHex(' '), frameOf(type == 0 ? 0 : 101, payload).toHex(' '));
}

void TestStoreCommands::frameIds_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("frameByte"); // -1: no frame

    QTest::newRow("first") << 1 << 1 << 2 << 2;
    // Ids run from 1 to 250: 249 still steps to 250, and 250 goes back to 1. Id 0 is kept out of
    // the cycle, as the status poll uses it, and a counter of -1 also steps to 1.
    QTest::newRow("249") << 249 << 1 << 250 << 250;
    QTest::newRow("wrap after 250") << 250 << 1 << 1 << 1;
    QTest::newRow("reset -1") << -1 << 1 << 1 << 1;
    QTest::newRow("status poll id 0") << 40 << 0 << 41 << 0;
    QTest::newRow("empty result consumes id") << 40 << 13 << 41 << -1;
}

void TestStoreCommands::frameIds()
{
    QFETCH(int, before);
    QFETCH(int, type);
    QFETCH(int, after);
    QFETCH(int, frameByte);

    AllData::loadDefaults();
    DeviceState::frameId = before;
    // One call serves all rows: type 1 gets input 0, which has a mute to send, type 0 needs 245
    // and 127, and type 13 gives no frame whatever it is passed.
    const QByteArray frame = AllData::buildCommand(type, type == 0 ? 245 : 0, 127);
    QCOMPARE(DeviceState::frameId, after);
    QCOMPARE(AllData::getCheck(), QByteArray("\x65\x82\x48", 3) + char(after));
    if (frameByte < 0)
        QVERIFY(frame.isEmpty());
    else
        QCOMPARE(int(quint8(frame.at(6))), frameByte);
}

void TestStoreCommands::bulkLengths_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("dataSize");
    QTest::addColumn<int>("channel"); // current channel for 64/65
    QTest::addColumn<int>("length");  // length field, -1: no frame

    // Length is prefix, data and checksum: 2 + 1414 + 1 = 1417 = 0x0589. The field has 16 bits, so
    // types 51 and 42, with two bytes in front, hold at most 65532 bytes of data; one more must
    // give no frame, not a length wrapped to 0.
    QTest::newRow("51 state image") << 51 << 1414 << 0 << 0x0589;
    QTest::newRow("51 largest") << 51 << 65532 << 0 << 0xFFFF;
    QTest::newRow("51 too large") << 51 << 65533 << 0 << -1;
    QTest::newRow("51 empty scene") << 51 << 0 << 0 << 3;
    QTest::newRow("42 largest") << 42 << 65532 << 3 << 0xFFFF;
    QTest::newRow("42 too large") << 42 << 65533 << 3 << -1;
    // Five bytes come before the data here, which lowers the limit to 65535 - 5 - 1 = 65529.
    QTest::newRow("64 largest") << 64 << 65529 << 15 << 0xFFFF;
    QTest::newRow("64 too large") << 64 << 65530 << 15 << -1;
    QTest::newRow("65 input") << 65 << 0 << 3 << 34;
    // An output has 15 bands and no shelf bytes: 11 + 15 x 4 + 1 for the checksum = 72, against 13
    // + 5 x 4 + 1 = 34 for an input.
    QTest::newRow("65 main") << 65 << 0 << 21 << 72;
    QTest::newRow("65 channel 22") << 65 << 0 << 22 << -1;
    QTest::newRow("65 dca") << 65 << 0 << 37 << -1;
    QTest::newRow("65 channel -1") << 65 << 0 << -1 << -1;
}

void TestStoreCommands::bulkLengths()
{
    QFETCH(int, type);
    QFETCH(int, dataSize);
    QFETCH(int, channel);
    QFETCH(int, length);

    AllData::loadDefaults();
    DeviceState::currentChannel = channel;
    const QByteArray bytes(dataSize, '\x01');
    // The three sources get the same bytes, so the row's type alone decides which of them is read;
    // type 65 uses none of them and builds from the tables.
    AllData::sceneData = AllData::copyTargets = DeviceState::fxSectionData = bytes;
    DeviceState::frameId = 9;
    const QByteArray frame = AllData::buildCommand(type, 242);
    QCOMPARE(DeviceState::frameId, 10);
    // A refused command has already used its id by now. Returning here keeps the checks below from
    // indexing into an empty array.
    if (length < 0) {
        QVERIFY(frame.isEmpty());
        return;
    }
    // The length leaves out six fixed bytes, the id and its own two bytes, nine in all.
    QCOMPARE(frame.size(), length + 9);
    QCOMPARE(frame.left(7), hex("c56735313130 0a"));
    QCOMPARE((quint8(frame.at(7)) << 8) | quint8(frame.at(8)), length);
    quint8 sum = 0;
    // The payload starts at byte 9, and the last byte is left out because it is the sum itself.
    for (int k = 9; k < frame.size() - 1; ++k)
        sum = quint8(sum + quint8(frame.at(k)));
    QCOMPARE(quint8(frame.back()), sum);
    if (type == 51)
        QCOMPARE(frame.mid(9, 2), hex("f200"));
}

// buildFrame() takes the current id and leaves the counter alone, so the frames here all carry 07
// and the last check still finds 7. The count covers only the bytes behind the pointer; leading
// bytes passed as arguments are added to the length.
void TestStoreCommands::frameOverloads()
{
    const quint8 bytes[4] = {0x78, 0x0A, 0x00, 0xA0};
    DeviceState::frameId = 7;
    QCOMPARE(AllData::buildFrame(2, bytes), hex("c56735313130 07 0003 780a 82"));
    QCOMPARE(AllData::buildFrame(1, quint8(0xF9), bytes), hex("c56735313130 07 0003 f978 71"));
    // With two or more leading bytes the second argument goes out first: 03, 02 is sent as 02 03,
    // and below 11, 09, 03 as 09 11 03. The command byte is thus the second argument and the
    // channel the first; swapping them still compiles but changes the command.
    QCOMPARE(AllData::buildFrame(1, quint8(0x03), quint8(0x02), bytes), hex("c56735313130 07 0004 020378 7d"));
    QCOMPARE(AllData::buildFrame(4, quint8(0x11), quint8(0x09), quint8(0x03), bytes),
             hex("c56735313130 07 0008 091103780a00a0 3f"));
    // A count of zero is a valid frame with only a checksum, and the null pointer is allowed for
    // it; a negative count gives no frame at all.
    QCOMPARE(AllData::buildFrame(0, nullptr), hex("c56735313130 07 0001 00"));
    QCOMPARE(AllData::buildFrame(-1, quint8(1), bytes), QByteArray());
    QCOMPARE(DeviceState::frameId, 7);
}

QTEST_GUILESS_MAIN(TestStoreCommands)
#include "tst_store_commands.moc"
