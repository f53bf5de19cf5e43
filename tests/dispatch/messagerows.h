/*
 * Holds two tables of test messages and works out, for a row, the bytes to send and the AllData
 * tables that must result. Rows for single values and rows for longer block messages share one
 * layout, in which small functions write the expected values straight into the live tables.
 * expectedTables runs a row's setup, captures the outcome of its expectation and puts the tables
 * back to the setup state, so it has to run before the message from payloadOf is delivered. The
 * helpers that reach records, link channels and generate bytes keep the rows short, and the row
 * name ties a row to a body generated outside the table.
 */
#ifndef MESSAGEROWS_H
#define MESSAGEROWS_H

// The console messages of the dispatch tests: each payload with what it must
// leave in the tables, the refresh triple it announces and the box it shows.

#include "alldata.h"
#include "tablesnapshot.h"

#include <QByteArray>
#include <QVector>

#include <functional>

namespace messagerows {

// Turns spaced hex text into bytes, so "01 02 BE" gives the three bytes 1, 2 and 190. Empty text
// gives an empty array, as for the "levels" row, whose whole message is built in payloadOf.
inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Reference to the live record of an input, so a write through it changes the global tables at
// once. The pointer is dereferenced unchecked, hence the channel has to be one that has this
// record type; the rows use 0 to 14 here.
inline InputChannelData& in(int ch) { return *AllData::recordOf<InputChannelData>(ch); }
// Same access for the engines, channels 15 and 16 in the rows.
inline FxChannelData& fx(int ch) { return *AllData::recordOf<FxChannelData>(ch); }
// Same access for the outputs, channels 17 to 21 in the rows.
inline OutputChannelData& out(int ch) { return *AllData::recordOf<OutputChannelData>(ch); }
// Same access for the feedback units, channels 35 and 36 in the rows.
inline FeedbackUnitData& fb(int ch) { return *AllData::recordOf<FeedbackUnitData>(ch); }
// Same access for the groups, channels 37 to 42 in the rows. Block rows may also reach the groups
// by index through AllData::dcaData.
inline DcaGroupData& dca(int ch) { return *AllData::recordOf<DcaGroupData>(ch); }

// Applies f to channels 2 and 3, the pair that the rows expect to find linked without any setup of
// their own. The row "stereo link already held" depends on the same starting state. If the tables
// start with these two unlinked, the rows using this helper expect a write to the partner that has
// no link behind it.
inline void both(std::function<void(InputChannelData&)> f)
{
    f(in(2));
    f(in(3));
}

// Makes two inputs partners of each other by writing both directions. Nothing else in the records
// is made equal, unlike a stereo link message, which also copies the settings across; a row can
// therefore tell whether a later echo really reached both sides.
inline void link(int a, int b)
{
    in(a).linkPartner = b;
    in(b).linkPartner = a;
}

// f applied to CH1 (channel 0) and CH2, its partner in the rows that link them.
inline void linkedToCh1(std::function<void(InputChannelData&)> f)
{
    f(in(0));
    f(in(1));
}

// Copies a record into another, keeping the target's per-channel fields.
inline void copyKeeping(const InputChannelData& from, InputChannelData& to, int partner)
{
    // The copy has to be taken before the assignment below, which overwrites the whole record
    // including the fields to be kept.
    const InputChannelData saved = to;
    to = from;
    // Delay, pan and the two assigns are put back because they stay separate within a linked pair;
    // the echo rows marked "own only" expect the same of them. Feedback is not put back: its echo
    // changes one side only, yet linking copies it.
    to.delay = saved.delay;
    to.pan = saved.pan;
    to.assignL = saved.assignL;
    to.assignR = saved.assignR;
    // The partner is passed in because the copied value is wrong for this side. After 4 is linked
    // to 5, the record of 4 says 5; copied unchanged into 5 it would make that channel its own
    // partner, so the caller passes 4. For an unlink the caller passes 100.
    to.linkPartner = partner;
}

// One message and its expected effects. Rows are filled by position, so the order of the fields
// matters, and a new field belongs at the end with a default value to leave the present rows
// valid.
struct Row
{
    // Also the key by which payloadOf finds a generated body. Renaming such a row without changing
    // the comparison there would send the bare head instead.
    const char* name;
    // Hex text of the message, or just its head where payloadOf appends the rest.
    const char* payload;
    // Empty when the row works on the tables as they stand; expectedTables tests it before
    // calling.
    std::function<void()> setup;  // before the tables are captured
    // Empty when the message must change nothing, as in the rows for refused messages and those
    // for a link already held.
    std::function<void()> expect; // what the message must do to them
    // The code is in decimal while the payload is in hex, so 19 in a message is 25 here. Channel
    // and index are those announced, not always those received: "27 07 00 7F" arrives for input 7
    // and is announced as unit 35 with index 7. The rta row has channel -1, and the rows for whole
    // send rows have 242 in the channel place.
    QVector<int> signal;          // (code, channel, index); empty: none
    // Null when the message must show no box.
    const char* box = nullptr;    // message box it must show
    // Set to 1 in the rows where an effect section or a single effect block is accepted. Those
    // rows expect no refresh triple and have to spell out a null box to reach this field.
    int fxModeChanges = 0;
};

// The empty triple for rows that announce nothing. Being inline, it is one object shared by the
// sources that include this header.
inline const QVector<int> none;

// Makes n bytes counting up from start, so each position has its own value and a shifted or
// swapped field shows up: filler(6, 40) gives 40 to 45. Past 255 the count wraps to 0, which the
// long state body may reach.
inline QByteArray filler(int n, int start)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char(start + i));
    return b;
}

// Messages that carry one setting: code, channel, for many codes a sub-index, then the value.
// Frequencies take two bytes, high byte first: "09 02 04 64 08 03 E8" is band 4 of channel 2 with
// gain 100, q 8 and frequency 0x03E8, which is 1000.
inline const QVector<Row>& echoRows()
{
    // Built on the first call and kept, so the returned reference stays valid; the functions
    // inside run only when a row is used. In the refused rows an empty expectation and none belong
    // together: the tables must stay equal and nothing may be announced. Many of them sit just
    // past a limit, such as band 5 of an input, whose bands are 0 to 4, or one byte short of a
    // full message. Partner values are tested too: with partner 200 on channel 5, or 13 on channel
    // 12, only the addressed channel may change.
    static const QVector<Row> rows = {
        // Values stored in every class of their row, with the partner where linked.
        {"fader input linked", "01 02 BE", {}, [] { both([](InputChannelData& r) { r.fader = 190; }); }, {1, 2, 0}},
        {"fader partner side", "01 03 10", {}, [] { both([](InputChannelData& r) { r.fader = 16; }); }, {1, 3, 0}},
        {"fader engine", "01 0F 10", {}, [] { fx(15).fader = 16; }, {1, 15, 0}},
        {"fader main", "01 15 20", {}, [] { out(21).fader = 32; }, {1, 21, 0}},
        {"mute linked", "02 03 00", {}, [] { both([](InputChannelData& r) { r.mute = 0; }); }, {2, 3, 0}},
        {"mute dca group", "02 25 7F", {}, [] { dca(37).mute = 127; }, {2, 37, 0}},
        {"level dca group 1", "01 25 10", {}, [] { dca(37).level = 16; }, {1, 37, 0}},
        {"level dca group 6", "01 2A FA", {}, [] { dca(42).level = 250; }, {1, 42, 0}},
        {"level dca stored as it comes", "01 27 FF", {}, [] { dca(39).level = 255; }, {1, 39, 0}},
        {"pfl output", "03 11 00", {}, [] { out(17).pfl = 0; }, {3, 17, 0}},
        {"pfl partner CH1", "03 01 7F", [] { link(0, 1); }, [] { in(0).pfl = in(1).pfl = 127; }, {3, 1, 0}},
        // Echoes on CH2 whose partner is CH1 (channel 0) reach CH1 too, whatever path stores them.
        {"gain partner CH1", "19 01 30", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.gain = 48; }); }, {25, 1, 0}},
        {"pad partner CH1", "3A 01 7F", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.pad = 127; }); }, {58, 1, 0}},
        {"phantom partner CH1", "16 01 7F", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.phantom = 127; }); }, {22, 1, 0}},
        {"low cut partner CH1", "04 01 00 50", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.hpfFreq = 80; }); }, {4, 1, 0}},
        {"high cut type partner CH1", "07 01 05", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.lpfType = 5; }); }, {7, 1, 0}},
        {"eq band partner CH1", "09 01 02 64 08 03 E8", [] { link(0, 1); },
         [] { linkedToCh1([](InputChannelData& r) { r.eqGain[2] = 100; r.eqQ[2] = 8; r.eqFreq[2] = 1000; }); }, {9, 1, 2}},
        {"low shelf partner CH1", "0F 01 00 00", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.lowShelf = 0; }); }, {15, 1, 0}},
        {"compressor partner CH1", "0B 01 10 20 30 40", [] { link(0, 1); },
         [] { linkedToCh1([](InputChannelData& r) { r.compThreshold = 16; r.compRatio = 32; r.compAttack = 48; r.compRelease = 64; }); },
         {11, 1, 0}},
        {"gate partner CH1", "0D 01 01 02 03 04", [] { link(0, 1); },
         [] { linkedToCh1([](InputChannelData& r) { r.gateThreshold = 1; r.gateAttack = 2; r.gateHold = 3; r.gateRelease = 4; }); },
         {13, 1, 0}},
        {"fx send partner CH1", "11 01 00 33", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.fxSend[0] = 51; }); }, {17, 1, 0}},
        {"aux level partner CH1", "14 01 02 44", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.auxSendLevel[2] = 68; }); }, {20, 1, 2}},
        {"aux tap partner CH1", "15 01 03 7F", [] { link(0, 1); }, [] { linkedToCh1([](InputChannelData& r) { r.auxSendTap[3] = 127; }); }, {21, 1, 3}},
        {"low cut linked", "04 02 00 50", {}, [] { both([](InputChannelData& r) { r.hpfFreq = 80; }); }, {4, 2, 0}},
        {"high cut output", "05 13 4E 20", {}, [] { out(19).lpfFreq = 20000; }, {5, 19, 0}},
        {"low cut type engine", "06 10 03", {}, [] { fx(16).hpfType = 3; }, {6, 16, 0}},
        {"high cut type", "07 00 05", {}, [] { in(0).lpfType = 5; }, {7, 0, 0}},
        {"eq switch output", "08 15 7F", {}, [] { out(21).eqSwitch = 127; }, {8, 21, 0}},
        {"eq band 14 of aux1", "09 11 0E 78 0A 3E 80", {},
         [] { out(17).eqGain[14] = 120; out(17).eqQ[14] = 10; out(17).eqFreq[14] = 16000; }, {9, 17, 14}},
        {"eq band linked", "09 02 04 64 08 03 E8", {},
         [] { both([](InputChannelData& r) { r.eqGain[4] = 100; r.eqQ[4] = 8; r.eqFreq[4] = 1000; }); }, {9, 2, 4}},
        {"eq band engine", "09 10 00 70 05 00 32", {},
         [] { fx(16).eqGain[0] = 112; fx(16).eqQ[0] = 5; fx(16).eqFreq[0] = 50; }, {9, 16, 0}},
        {"eq band feedback unit", "09 23 05 70 03 20 ED", {},
         [] { fb(35).gain[5] = 112; fb(35).q[5] = 3; fb(35).freq[5] = 8429; }, {9, 35, 5}},
        {"comp switch output", "0A 14 7F", {}, [] { out(20).compSwitch = 127; }, {10, 20, 0}},
        {"compressor linked", "0B 02 10 20 30 40", {},
         [] { both([](InputChannelData& r) { r.compThreshold = 16; r.compRatio = 32; r.compAttack = 48; r.compRelease = 64; }); },
         {11, 2, 0}},
        {"compressor main", "0B 15 01 02 03 04", {},
         [] { out(21).compThreshold = 1; out(21).compRatio = 2; out(21).compAttack = 3; out(21).compRelease = 4; }, {11, 21, 0}},
        {"gate switch linked", "0C 02 7F", {}, [] { both([](InputChannelData& r) { r.gateSwitch = 127; }); }, {12, 2, 0}},
        {"gate", "0D 05 01 02 03 04", {},
         [] { in(5).gateThreshold = 1; in(5).gateAttack = 2; in(5).gateHold = 3; in(5).gateRelease = 4; }, {13, 5, 0}},
        {"delay input own only", "0E 03 01 20", {}, [] { in(3).delay = 32; }, {14, 3, 1}},
        {"delay output right", "0E 12 01 33", {}, [] { out(18).delayR = 51; }, {14, 18, 1}},
        {"delay output left", "0E 12 00 34", {}, [] { out(18).delayL = 52; }, {14, 18, 0}},
        {"high shelf linked", "0F 02 01 00", {}, [] { both([](InputChannelData& r) { r.highShelf = 0; }); }, {15, 2, 1}},
        {"low shelf engine", "0F 0F 00 00", {}, [] { fx(15).lowShelf = 0; }, {15, 15, 0}},
        {"pan own only", "10 02 40", {}, [] { in(2).pan = 64; }, {16, 2, 0}},
        {"pan main", "10 15 50", {}, [] { out(21).pan = 80; }, {16, 21, 0}},
        {"fx send linked", "11 02 01 33", {}, [] { both([](InputChannelData& r) { r.fxSend[1] = 51; }); }, {17, 2, 1}},
        {"assign right own only", "12 02 01 7F", {}, [] { in(2).assignR = 127; }, {18, 2, 1}},
        {"assign engine", "12 10 05 7F", {}, [] { fx(16).assign = 127; }, {18, 16, 5}},
        {"assign output left", "12 13 00 7F", {}, [] { out(19).assignL = 127; }, {18, 19, 0}},
        {"assign feedback main", "12 24 00 7F", {}, [] { fb(36).mainAssign = 127; }, {18, 36, 0}},
        {"param19 linked", "13 02 07 09", {}, [] { both([](InputChannelData& r) { r.param19[7] = 9; }); }, {19, 2, 7}},
        {"param19 engine", "13 0F 03 7F", {}, [] { fx(15).assign = 127; }, {19, 15, 3}},
        {"param19 output right", "13 11 01 7F", {}, [] { out(17).assignR = 127; }, {19, 17, 1}},
        {"param19 feedback", "13 23 03 7F", {}, [] { fb(35).outAssign[3] = 127; }, {19, 35, 3}},
        {"aux level linked", "14 02 02 44", {}, [] { both([](InputChannelData& r) { r.auxSendLevel[2] = 68; }); }, {20, 2, 2}},
        {"aux level engine", "14 10 03 40", {}, [] { fx(16).auxSendLevel[3] = 64; }, {20, 16, 3}},
        {"aux level feedback", "14 24 02 7F", {}, [] { fb(36).outAssign[2] = 127; }, {20, 36, 2}},
        {"aux tap linked", "15 02 03 7F", {}, [] { both([](InputChannelData& r) { r.auxSendTap[3] = 127; }); }, {21, 2, 3}},
        {"phantom linked", "16 03 7F", {}, [] { both([](InputChannelData& r) { r.phantom = 127; }); }, {22, 3, 0}},
        {"feedback own only", "17 02 03", {}, [] { in(2).feedback = 3; }, {23, 2, 0}},
        {"phase input", "18 00 7F", {}, [] { in(0).phase = 127; }, {24, 0, 0}},
        {"phase output", "18 13 7F", {}, [] { out(19).phase = 127; }, {24, 19, 0}},
        {"gain linked", "19 02 30", {}, [] { both([](InputChannelData& r) { r.gain = 48; }); }, {25, 2, 0}},
        {"block switch", "1D 0F 03 7F", {}, [] { fx(15).reverbDelayParams[0] = 127; }, {29, 15, 3}},
        {"block parameter", "20 10 04 08 55", {}, [] { fx(16).modeFxParams[8] = 0x55; }, {32, 16, 4}},
        {"block parameter distortion", "20 0F 01 02 11", {}, [] { fx(15).distortionParams[2] = 0x11; }, {32, 15, 1}},
        {"foot switch", "22 0F 02", {}, [] { AllData::footSwitch = 2; }, {34, 15, 0}},
        {"feedback send", "27 07 00 7F", {}, [] { in(7).fbSend[0] = 127; }, {39, 35, 7}},
        {"feedback band switch", "28 24 06 7F", {}, [] { fb(36).bandSwitch[6] = 127; }, {40, 36, 6}},
        {"dca clear", "2A 25 64", [] { dca(37).member[0] = 127; dca(37).member[21] = 127; },
         [] { dca(37).member[0] = 0; dca(37).member[21] = 0; }, {42, 37, 100}},
        {"dca member", "2A 26 15 7F", {}, [] { dca(38).member[21] = 127; }, {42, 38, 21}},
        {"pad linked", "3A 02 7F", {}, [] { both([](InputChannelData& r) { r.pad = 127; }); }, {58, 2, 0}},
        {"rta", "F9 7F", {}, [] { AllData::rtaState = 127; }, {249, -1, 0}},
        {"garbage partner ignored", "01 05 44", [] { in(5).linkPartner = 200; }, [] { in(5).fader = 68; }, {1, 5, 0}},
        {"digital input has no partner", "19 0C 30", [] { in(12).linkPartner = 13; }, [] { in(12).gain = 48; }, {25, 12, 0}},

        // Out of range, wrong class or short: nothing written, nothing emitted.
        {"short low cut", "04 05 01", {}, {}, none},
        {"short eq band", "09 02 01 78 0A 3E", {}, {}, none},
        {"eq band 5 of input", "09 02 05 78 0A 3E 80", {}, {}, none},
        {"eq band 15 of output", "09 11 0F 78 0A 3E 80", {}, {}, none},
        {"eq band 6 of feedback", "09 23 06 78 0A 3E 80", {}, {}, none},
        {"eq band of dca", "09 25 00 78 0A 3E 80", {}, {}, none},
        {"level dca group 43", "01 2B 10", {}, {}, none},
        {"level channel 36", "01 24 10", {}, {}, none},
        {"level dca short", "01 25", {}, {}, none},
        {"fader channel 22", "01 16 10", {}, {}, none},
        {"mute channel 255", "02 FF 7F", {}, {}, none},
        {"phase digital input", "18 0C 7F", {}, {}, none},
        {"phase engine", "18 0F 7F", {}, {}, none},
        {"pan engine", "10 0F 40", {}, {}, none},
        {"delay output sub 2", "0E 11 02 10", {}, {}, none},
        {"delay engine", "0E 0F 00 10", {}, {}, none},
        {"shelf sub 2", "0F 02 02 00", {}, {}, none},
        {"shelf output", "0F 11 00 00", {}, {}, none},
        {"fx send sub 2", "11 02 02 10", {}, {}, none},
        {"fx send engine", "11 0F 00 10", {}, {}, none},
        {"assign input sub 2", "12 02 02 7F", {}, {}, none},
        {"assign output sub 2", "12 11 02 7F", {}, {}, none},
        {"param19 sub 8", "13 02 08 01", {}, {}, none},
        {"param19 feedback sub 4", "13 23 04 01", {}, {}, none},
        {"aux level sub 4", "14 02 04 10", {}, {}, none},
        {"aux level output", "14 11 00 10", {}, {}, none},
        {"aux tap sub 4", "15 02 04 7F", {}, {}, none},
        {"aux tap engine", "15 0F 00 7F", {}, {}, none},
        {"block switch block 5", "1D 0F 05 7F", {}, {}, none},
        {"block switch input", "1D 02 00 7F", {}, {}, none},
        {"block parameter past block", "20 0F 00 05 7F", {}, {}, none},
        {"block parameter short", "20 0F 00 01", {}, {}, none},
        {"foot switch channel 20", "22 14 02", {}, {}, none},
        {"foot switch short", "22 0F", {}, {}, none},
        {"feedback send channel 12", "27 0C 00 7F", {}, {}, none},
        {"feedback send sub 2", "27 02 02 7F", {}, {}, none},
        {"feedback band of dca", "28 25 00 7F", {}, {}, none},
        {"feedback band sub 7", "28 23 07 7F", {}, {}, none},
        {"dca member 22", "2A 25 16 7F", {}, {}, none},
        {"dca group 43", "2A 2B 00 7F", {}, {}, none},
        {"dca member short", "2A 25 03", {}, {}, none},
        {"gate of output", "0D 11 01 02 03 04", {}, {}, none},
        {"compressor engine", "0B 0F 01 02 03 04", {}, {}, none},
        {"compressor short", "0B 02 01 02 03", {}, {}, none},
        {"gain engine", "19 0F 30", {}, {}, none},
        {"pad channel 15", "3A 0F 7F", {}, {}, none},
        {"feedback channel 15", "17 0F 01", {}, {}, none},
        {"code without handler", "1A 02 01 01", {}, {}, none},
        {"one byte", "01", {}, {}, none},
    };
    return rows;
}

// Messages that carry many values or act on whole channels: level, equaliser, send and effect
// blocks, stereo links, link mode, resets, copies and states. Where the body is generated, the
// expectation here and the bytes in payloadOf describe the same data twice and have to be changed
// together.
inline const QVector<Row>& blockRows()
{
    static const QVector<Row> rows = {
        {"levels", "", {}, [] {
             // The 22 faders run across three record types: inputs to 14, engines 15 and 16,
             // outputs from 17. The conditional picks the field that is assigned to. The values
             // match filler(22, 10), so channel 16 gets 26 and channel 21 gets 31.
             for (int ch = 0; ch < 22; ++ch)
                 (ch < 15 ? in(ch).fader : ch < 17 ? fx(ch).fader : out(ch).fader) = 10 + ch;
             // The six group levels follow the faders in the same message and match filler(6, 40).
             // One triple, for channel 37, stands for the whole block.
             for (int g = 0; g < 6; ++g)
                 AllData::dcaData[g].level = quint8(40 + g);
         }, {1, 37, 0}},
        {"levels not form 0", "F2 01 01", {}, {}, none},
        {"levels short", "F2 01 00", {}, {}, none},
        {"eq block input", "F2 09 02 00", {}, [] {
             InputChannelData& r = in(2);
             // Follows the nine bytes "7F 00 64 02 4E 20 03 00 7F": switch 127, low cut 0x0064 or
             // 100 with type 2, high cut 0x4E20 or 20000 with type 3, then the two shelves, 0 and
             // 127.
             r.eqSwitch = 127; r.hpfFreq = 100; r.hpfType = 2; r.lpfFreq = 20000; r.lpfType = 3; r.lowShelf = 0; r.highShelf = 127;
             // Five groups of four bytes, each gain, q and a two-byte frequency. The last group,
             // "68 09 1D 54", gives 0x68, 9 and 7508.
             const int g[] = {0x64, 0x65, 0x66, 0x67, 0x68}, q[] = {5, 6, 7, 8, 9}, f[] = {50, 155, 512, 2000, 7508};
             for (int b = 0; b < 5; ++b) { r.eqGain[b] = g[b]; r.eqQ[b] = q[b]; r.eqFreq[b] = f[b]; }
         }, {9, 2, 242}},
        {"eq block output keeps bands 5 to 14", "F2 09 11 00", {}, [] {
             OutputChannelData& r = out(17);
             // The output form has no shelf bytes, so its bands begin after seven bytes instead of
             // nine. Reading it with the input layout would shift the band values by two.
             r.eqSwitch = 127; r.hpfFreq = 100; r.hpfType = 2; r.lpfFreq = 20000; r.lpfType = 3;
             const int g[] = {0x64, 0x65, 0x66, 0x67, 0x68}, q[] = {5, 6, 7, 8, 9}, f[] = {50, 155, 512, 2000, 7508};
             // Only bands 0 to 4 are written. An output has 15, and leaving out the other ten
             // makes the comparison require that they keep their old values.
             for (int b = 0; b < 5; ++b) { r.eqGain[b] = g[b]; r.eqQ[b] = q[b]; r.eqFreq[b] = f[b]; }
         }, {9, 17, 242}},
        {"eq gains of output", "F2 09 15 01", {}, [] { for (int b = 0; b < 15; ++b) out(21).eqGain[b] = 1 + b; }, {9, 21, 242}},
        {"eq gains of engine", "F2 09 10 01", {}, [] { for (int b = 0; b < 5; ++b) fx(16).eqGain[b] = 1 + b; }, {9, 16, 242}},
        {"eq block short", "F2 09 02 00", {}, {}, none},
        {"eq block channel 35", "F2 09 23 01 01 02 03 04 05 06", {}, {}, none},
        {"eq block form 2", "F2 09 02 02 01 02 03 04 05 06", {}, {}, none},
        {"fx send row", "F2 11 01", {}, [] { for (int ch = 0; ch < 12; ++ch) in(ch).fxSend[1] = 1 + ch; }, {17, 242, 0}},
        {"fx send row sub 2", "F2 11 02", {}, {}, none},
        {"aux send row", "F2 14 03", {}, [] {
             // The row has 17 bytes counting from 1: fifteen inputs, then the two engines with 16
             // and 17. The fx send row above it stops at twelve inputs.
             for (int ch = 0; ch < 15; ++ch) in(ch).auxSendLevel[3] = 1 + ch;
             fx(15).auxSendLevel[3] = 16;
             fx(16).auxSendLevel[3] = 17;
         }, {20, 242, 0}},
        {"aux send row sub 4", "F2 14 04", {}, {}, none},
        {"aux send row short", "F2 14 00 01 02", {}, {}, none},
        {"effect section", "F2 A0 0F 00", {}, [] {
             // The body counts up from 1, so a byte's value is also its position: the preset
             // number is 1, the five block types are 2 to 6, and the first parameter is 7.
             FxChannelData& r = fx(15);
             r.presetNumber = 1;
             for (int b = 0; b < 5; ++b) r.blockType[b] = quint8(2 + b);
             int pos = 7;
             for (int b = 0; b < 5; ++b) {
                 // Filled in by fxBlock, which returns where the parameters of block b lie in the
                 // record. Starting from 0 means nothing is written if no size is given.
                 int size = 0;
                 quint8* d = AllData::fxBlock(r, b, &size);
                 for (int i = 0; i < size; ++i) d[i] = quint8(pos + i);
                 // The blocks follow one another without gaps, so the next starts where this one
                 // ended, whatever its size.
                 pos += size;
             }
         }, none, nullptr, 1},
        {"effect block 3", "F2 A0 10 04 09", {}, [] {
             // Block numbers in this message count from 1, with 0 standing for the whole section:
             // 04 addresses index 3. The byte after it, 9, becomes the type, and the twelve
             // parameters follow.
             fx(16).blockType[3] = 9;
             for (int i = 0; i < 12; ++i) fx(16).reverbDelayParams[i] = quint8(1 + i);
         }, none, nullptr, 1},
        {"effect block 3 short", "F2 A0 10 04 09 01 02", {}, {}, none},
        {"effect section of input", "F2 A0 0E 00", {}, {}, none},
        {"effect block number 7", "F2 A0 0F 07 01 02 03 04 05 06 07 08 09 0A", {}, {}, none},
        {"stereo link", "FB 04 05", {}, [] {
             // The first channel named gives its settings to the second: 5 takes over those of 4
             // except for the kept fields.
             in(4).linkPartner = 5;
             copyKeeping(in(4), in(5), 4);
         }, {251, 4, 0}},
        {"stereo link already held", "FB 02 03", {}, {}, {251, 2, 0}},
        {"stereo link to another channel", "FB 02 05", {}, {}, none},
        {"stereo unlink", "FB 02 64", {}, [] {
             // 0x64 is 100, the value for no partner. The unlink is expected to copy channel 2
             // into 3 once more while both lose their link.
             in(2).linkPartner = 100;
             copyKeeping(in(2), in(3), 100);
         }, {251, 2, 0}},
        {"stereo link over a garbage partner", "FB 06 07", [] { in(6).linkPartner = 77; }, [] {
             // A partner of 77 counts as no link at all, so the new pair is accepted. Compare
             // "stereo link to a pair linked elsewhere", where a valid link makes the message
             // refused.
             in(6).linkPartner = 7;
             copyKeeping(in(6), in(7), 6);
         }, {251, 6, 0}},
        {"stereo unlink already held", "FB 04 64", {}, {}, {251, 4, 0}},
        {"stereo link to a pair linked elsewhere", "FB 04 07", [] { link(6, 7); }, {}, none},
        {"stereo link outside the mode's pairs", "FB 04 07", {}, {}, none},
        {"stereo link in mode 1", "FB 04 0A", [] { AllData::linkMode = 1; in(2).linkPartner = in(3).linkPartner = 100; },
         [] {
             // In link mode 1 channel 4 pairs with 10, while 4 with 5, accepted in mode 0, is
             // refused. The setup also frees 2 and 3, whose link belongs to mode 0.
             in(4).linkPartner = 10;
             copyKeeping(in(4), in(10), 4);
         }, {251, 4, 0}},
        {"stereo mode 0 pair in mode 1", "FB 04 05", [] { AllData::linkMode = 1; }, {}, none},
        {"stereo partner 12", "FB 04 0C", {}, {}, none},
        {"stereo channel 12", "FB 0C 0D", {}, {}, none},
        {"stereo partner itself", "FB 04 04", {}, {}, none},
        {"stereo short", "FB 04", {}, {}, none},
        {"link mode 1", "FC 01", {}, [] {
             // A change of mode dissolves the links of all twelve channels, since the pairs differ
             // between modes. Only the partner fields change; no settings are copied.
             AllData::linkMode = 1;
             for (int ch = 0; ch < 12; ++ch) in(ch).linkPartner = 100;
         }, none},
        {"link mode 2", "FC 02", {}, {}, none},
        {"eq reset linked input", "FD 02", {}, [] {
             // The last argument is the number of bands: 5 for inputs and engines, 15 for outputs.
             // Here both sides of the pair are reset.
             both([](InputChannelData& r) { AllData::setEqDefaults(r.eqGain, r.eqFreq, r.eqQ, 5); });
         }, none},
        {"eq reset output", "FD 13", {}, [] { AllData::setEqDefaults(out(19).eqGain, out(19).eqFreq, out(19).eqQ, 15); }, none},
        {"eq reset engine", "FD 10", {}, [] { AllData::setEqDefaults(fx(16).eqGain, fx(16).eqFreq, fx(16).eqQ, 5); }, none},
        {"eq reset channel 22", "FD 16", {}, {}, none},
        {"copy to a linked target", "F6 03 04", [] { link(4, 5); }, [] {
             // Saved first because the next line replaces the whole record. Mute, pfl and fader of
             // the target survive a copy, and its partner has to be set back to 5, as the source
             // brings its own, 2. Afterwards channel 5 follows its partner 4, keeping its own
             // delay, pan and assigns but taking over mute, pfl and fader.
             const InputChannelData target = in(4);
             in(4) = in(3);
             in(4).mute = target.mute;
             in(4).pfl = target.pfl;
             in(4).fader = target.fader;
             in(4).linkPartner = 5;
             copyKeeping(in(4), in(5), 4);
         }, none, "复制完成! "},
        {"copy outputs", "F6 11 12 13", {}, [] {
             // The first channel in the message is the source, 17, and the rest are targets. One
             // box is expected for the whole message, not one per target.
             for (int ch : {18, 19}) {
                 const OutputChannelData t = out(ch);
                 out(ch) = out(17);
                 out(ch).mute = t.mute;
                 out(ch).pfl = t.pfl;
                 out(ch).fader = t.fader;
             }
         }, none, "复制完成! "},
        {"copy onto the source itself", "F6 00 00", [] { link(0, 1); }, {}, none, "复制完成! "},
        {"copy outputs past the source", "F6 11 11 12", {}, [] {
             // The source also appears among the targets. It is passed over and the copy goes on
             // to 18, whereas in the row "copy with a bad target" one wrong channel stops the
             // whole message, even for the valid target 4.
             const OutputChannelData t = out(18);
             out(18) = out(17);
             out(18).mute = t.mute;
             out(18).pfl = t.pfl;
             out(18).fader = t.fader;
         }, none, "复制完成! "},
        {"copy with a bad target", "F6 03 04 0F", {}, {}, none},
        {"copy from main", "F6 15 11", {}, {}, none},
        {"mp3 play mode", "FE 04 02", {}, [] { AllData::mp3PlayMode = 2; }, none},
        {"mp3 other message", "FE 05 02", {}, {}, none},
        {"user mode state", "F3 01 05", {}, [] {
             // The same bytes that payloadOf puts after the three-byte head go through the state
             // parser itself. The row thus checks that the message loads a state as parseStateData
             // does, not that the parser reads each field correctly.
             QByteArray dump = filler(AllData::StateDumpSizeExtra, 3);
             AllData::parseStateData(dump);
         }, none},
        {"user mode short state", "F3 01 05 01 02 03", {}, {}, none},
    };
    return rows;
}

// Payload bodies too long to write out in the tables.
inline QByteArray payloadOf(const Row& r)
{
    // For most rows this is already the complete message; the comparisons below only add to it.
    const QByteArray head = hex(r.payload);
    const QByteArray name(r.name);
    // Three head bytes, 22 faders and 6 group levels, 31 bytes in all. The row's own payload is
    // empty and is not used.
    if (name == "levels")
        return hex("F2 01 00") + filler(22, 10) + filler(6, 40);
    if (name == "eq block input")
        return head + hex("7F 00 64 02 4E 20 03 00 7F") + hex("64 05 00 32 65 06 00 9B 66 07 02 00 67 08 07 D0 68 09 1D 54");
    if (name == "eq block output keeps bands 5 to 14")
        return head + hex("7F 00 64 02 4E 20 03") + hex("64 05 00 32 65 06 00 9B 66 07 02 00 67 08 07 D0 68 09 1D 54");
    // An input block needs 29 bytes after the head, nine plus five times four. With 28 it is short
    // by exactly one.
    if (name == "eq block short")
        return head + filler(28, 1);
    if (name == "eq gains of output")
        return head + filler(15, 1);
    if (name == "eq gains of engine")
        return head + filler(5, 1);
    // The refused row gets a body of full length too, so that only its sub-index 2 can be the
    // reason for the refusal. The aux send and effect section rows below are paired in the same
    // way.
    if (name == "fx send row" || name == "fx send row sub 2")
        return head + filler(12, 1);
    if (name == "aux send row" || name == "aux send row sub 4")
        return head + filler(17, 1);
    if (name == "effect section" || name == "effect section of input")
        return head + filler(47, 1);
    if (name == "effect block 3")
        return head + filler(12, 1);
    if (name == "user mode state")
        return head + filler(AllData::StateDumpSizeExtra, 3);
    // A new row whose body is generated needs its own comparison above; without one it ends here
    // and is sent as the head alone.
    return head;
}

// Runs the row's setup and returns the tables as its message must leave them;
// the tables themselves are left as the setup made them.
inline TableSnapshot expectedTables(const Row& r)
{
    // Has to come before the first snapshot, so that the links and modes it sets count as the
    // starting state and survive the restore below.
    if (r.setup)
        r.setup();
    // Kept to undo the expectation, which writes into the live tables because the row functions
    // know no other place.
    const TableSnapshot before = TableSnapshot::take();
    if (r.expect)
        r.expect();
    const TableSnapshot expected = TableSnapshot::take();
    // Without this the message would meet tables that already hold its result, and a handler that
    // did nothing would pass. The setup itself is not undone, so a caller that runs several rows
    // has to put the original tables back between them.
    before.restore();
    return expected;
}

} // namespace messagerows

#endif // MESSAGEROWS_H
