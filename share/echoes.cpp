/*
 * Writes what the console reports into the records of AllData and tells the caller, as a Change,
 * what to refresh. A single parameter enters by parameterEcho(), which looks in the table for the
 * channel's kind of record and, if no row has the code, goes on to the special cases in
 * otherEcho(). Messages with many values enter by dataBlock() and fxDataBlock(). The put()
 * functions are the common last step: they store a value and report the field to FieldHold.
 * Lengths and indexes are checked before storing, because byteAt() reads a missing byte as 0.
 */
#include "echoes.h"

#include "alldata.h"
#include "blockframes.h"
#include "blocklayout.h"
#include "fieldhold.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace echoes {

// A missing byte reads as 0, just like a real zero, so callers for whom the difference matters
// check the size first. The cast through quint8 keeps bytes above 127 positive where char is
// signed: 0xF0 gives 240, not -16.
int byteAt(const QByteArray& p, int i)
{
    return (i >= 0 && i < p.size()) ? int(quint8(p.at(i))) : 0;
}

// High byte first: the bytes 1 and 44 give 1 * 256 + 44 = 300.
int be16(const QByteArray& p, int i)
{
    return byteAt(p, i) * 256 + byteAt(p, i + 1);
}

namespace {

// These are constexpr so that the enumerators can be case labels in the switches over plain int
// bytes.
constexpr int code(DeviceCommand c) { return int(c); }
constexpr int block(DataBlockId b) { return int(b); }

template <typename Record>
Record* recordOf(int ch) { return AllData::recordOf<Record>(ch); }

// A channel is of a kind when AllData has a record of that type for it; the accessors below
// dereference the same pointer without a test.
bool isInput(int ch) { return recordOf<InputChannelData>(ch) != nullptr; }
bool isFx(int ch) { return recordOf<FxChannelData>(ch) != nullptr; }
bool isOutput(int ch) { return recordOf<OutputChannelData>(ch) != nullptr; }
bool isFeedback(int ch) { return recordOf<FeedbackUnitData>(ch) != nullptr; }
bool isDca(int ch) { return recordOf<DcaGroupData>(ch) != nullptr; }

// Callers test the class first.
InputChannelData& input(int ch) { return *recordOf<InputChannelData>(ch); }
FxChannelData& fx(int ch) { return *recordOf<FxChannelData>(ch); }
OutputChannelData& output(int ch) { return *recordOf<OutputChannelData>(ch); }
FeedbackUnitData& feedback(int ch) { return *recordOf<FeedbackUnitData>(ch); }
DcaGroupData& dca(int ch) { return *recordOf<DcaGroupData>(ch); }

// Stores what the console reports for a field: the echoes of the operator's
// frames up to that value are in.
template <class T> void put(T& field, int v)
{
    // field must be the record's own member: given a local copy, the record would never get the
    // value.
    field = T(v);
    FieldHold::reported(field);
}

// For a field picked at run time. The template above would also accept a named Key, but the
// compiler prefers this plain overload, so the value is written through the Key to its field.
void put(FieldHold::Key field, int v)
{
    field.write(v);
    FieldHold::reported(field);
}

using Key = FieldHold::Key;

// The echoes of one field of a record. After the code and the channel: the
// value (Value), its 16-bit form (Wide), or a sub-index below arg (0: any)
// and the value (Indexed). partner: a stereo-linked input's partner takes it too.
enum class Shape { Value, Wide, Indexed };

// One command's echo for one kind of record. fieldEcho() takes the first row with the code. It
// passes the third byte as s whatever the shape, and in a Value or Wide row that byte is part of
// the value, so only the function of an Indexed row may use s to choose a field.
template <class Record> struct EchoRow
{
    DeviceCommand command;
    Shape shape;
    int arg;
    Key (*field)(Record& r, int s);
    bool partner;
    // The channels of the kind that have the field; null: all.
    bool (*channels)(int ch);
};

constexpr Shape Value = Shape::Value;
constexpr Shape Wide = Shape::Wide;
constexpr Shape Indexed = Shape::Indexed;
constexpr bool Partner = true;
constexpr bool Own = false;
using C = DeviceCommand;

// Makes the row's function from a member expression, which may use s, as fxSend[s] does. The
// lambda captures nothing, so it converts to the plain function pointer that EchoRow holds;
// (void)s quiets the warning where s is unused.
#define FIELD(R, expr) [](R& r, int s) -> Key { (void)s; return Key(r.expr); }

// Pan, feedback, phase, delay and bus assignment are marked Own, so a linked partner keeps its own
// values for them. Delay has arg 0: whatever the sub-index, the value goes to the one delay field.
const EchoRow<InputChannelData> kInputEchoes[] = {
    {C::Fader, Value, 0, FIELD(InputChannelData, fader), Partner, nullptr},
    {C::Mute, Value, 0, FIELD(InputChannelData, mute), Partner, nullptr},
    {C::Pfl, Value, 0, FIELD(InputChannelData, pfl), Partner, nullptr},
    {C::HpfFreq, Wide, 0, FIELD(InputChannelData, hpfFreq), Partner, nullptr},
    {C::LpfFreq, Wide, 0, FIELD(InputChannelData, lpfFreq), Partner, nullptr},
    {C::HpfType, Value, 0, FIELD(InputChannelData, hpfType), Partner, nullptr},
    {C::LpfType, Value, 0, FIELD(InputChannelData, lpfType), Partner, nullptr},
    {C::EqSwitch, Value, 0, FIELD(InputChannelData, eqSwitch), Partner, nullptr},
    {C::CompSwitch, Value, 0, FIELD(InputChannelData, compSwitch), Partner, nullptr},
    {C::GateSwitch, Value, 0, FIELD(InputChannelData, gateSwitch), Partner, nullptr},
    {C::Pan, Value, 0, FIELD(InputChannelData, pan), Own, nullptr},
    {C::Phantom, Value, 0, FIELD(InputChannelData, phantom), Partner, nullptr},
    {C::Feedback, Value, 0, FIELD(InputChannelData, feedback), Own, nullptr},
    {C::Phase, Value, 0, FIELD(InputChannelData, phase), Own, [](int ch) { return ch < 12; }},
    {C::Gain, Value, 0, FIELD(InputChannelData, gain), Partner, nullptr},
    {C::Pad, Value, 0, FIELD(InputChannelData, pad), Partner, nullptr},
    {C::Delay, Indexed, 0, FIELD(InputChannelData, delay), Own, nullptr},
    {C::EqShelf, Indexed, 2, [](InputChannelData& r, int s) { return Key(s == 0 ? r.lowShelf : r.highShelf); }, Partner,
     nullptr},
    {C::FxSend, Indexed, 2, FIELD(InputChannelData, fxSend[s]), Partner, nullptr},
    {C::BusAssign, Indexed, 2, [](InputChannelData& r, int s) { return Key(s == 0 ? r.assignL : r.assignR); }, Own,
     nullptr},
    {C::Param19, Indexed, 8, FIELD(InputChannelData, param19[s]), Partner, nullptr},
    {C::AuxSendLevel, Indexed, 4, FIELD(InputChannelData, auxSendLevel[s]), Partner, nullptr},
    {C::AuxSendTap, Indexed, 4, FIELD(InputChannelData, auxSendTap[s]), Partner, nullptr},
};

// An engine has no row for codes such as Pan; fieldEcho() then returns false and the message goes
// on to otherEcho().
const EchoRow<FxChannelData> kFxEchoes[] = {
    {C::Fader, Value, 0, FIELD(FxChannelData, fader), Own, nullptr},
    {C::Mute, Value, 0, FIELD(FxChannelData, mute), Own, nullptr},
    {C::Pfl, Value, 0, FIELD(FxChannelData, pfl), Own, nullptr},
    {C::HpfFreq, Wide, 0, FIELD(FxChannelData, hpfFreq), Own, nullptr},
    {C::LpfFreq, Wide, 0, FIELD(FxChannelData, lpfFreq), Own, nullptr},
    {C::HpfType, Value, 0, FIELD(FxChannelData, hpfType), Own, nullptr},
    {C::LpfType, Value, 0, FIELD(FxChannelData, lpfType), Own, nullptr},
    {C::EqSwitch, Value, 0, FIELD(FxChannelData, eqSwitch), Own, nullptr},
    {C::EqShelf, Indexed, 2, [](FxChannelData& r, int s) { return Key(s == 0 ? r.lowShelf : r.highShelf); }, Own,
     nullptr},
    // Both codes name the engine's one bus assignment, whatever the sub-index.
    {C::BusAssign, Indexed, 0, FIELD(FxChannelData, assign), Own, nullptr},
    {C::Param19, Indexed, 0, FIELD(FxChannelData, assign), Own, nullptr},
    {C::AuxSendLevel, Indexed, 4, FIELD(FxChannelData, auxSendLevel[s]), Own, nullptr},
};

// BusAssign and Param19 write the same pair of fields here, sub-index 0 the left and 1 the right.
const EchoRow<OutputChannelData> kOutputEchoes[] = {
    {C::Fader, Value, 0, FIELD(OutputChannelData, fader), Own, nullptr},
    {C::Mute, Value, 0, FIELD(OutputChannelData, mute), Own, nullptr},
    {C::Pfl, Value, 0, FIELD(OutputChannelData, pfl), Own, nullptr},
    {C::HpfFreq, Wide, 0, FIELD(OutputChannelData, hpfFreq), Own, nullptr},
    {C::LpfFreq, Wide, 0, FIELD(OutputChannelData, lpfFreq), Own, nullptr},
    {C::HpfType, Value, 0, FIELD(OutputChannelData, hpfType), Own, nullptr},
    {C::LpfType, Value, 0, FIELD(OutputChannelData, lpfType), Own, nullptr},
    {C::EqSwitch, Value, 0, FIELD(OutputChannelData, eqSwitch), Own, nullptr},
    {C::CompSwitch, Value, 0, FIELD(OutputChannelData, compSwitch), Own, nullptr},
    {C::Pan, Value, 0, FIELD(OutputChannelData, pan), Own, nullptr},
    {C::Phase, Value, 0, FIELD(OutputChannelData, phase), Own, nullptr},
    {C::Delay, Indexed, 2, [](OutputChannelData& r, int s) { return Key(s == 0 ? r.delayL : r.delayR); }, Own,
     nullptr},
    {C::BusAssign, Indexed, 2, [](OutputChannelData& r, int s) { return Key(s == 0 ? r.assignL : r.assignR); }, Own,
     nullptr},
    {C::Param19, Indexed, 2, [](OutputChannelData& r, int s) { return Key(s == 0 ? r.assignL : r.assignR); }, Own,
     nullptr},
};

// Param19 and AuxSendLevel both reach outAssign, with sub-indexes 0 to 3, while BusAssign writes
// mainAssign whatever its sub-index.
const EchoRow<FeedbackUnitData> kFeedbackEchoes[] = {
    {C::BusAssign, Indexed, 0, FIELD(FeedbackUnitData, mainAssign), Own, nullptr},
    {C::Param19, Indexed, 4, FIELD(FeedbackUnitData, outAssign[s]), Own, nullptr},
    {C::AuxSendLevel, Indexed, 4, FIELD(FeedbackUnitData, outAssign[s]), Own, nullptr},
    {C::FbBandSwitch, Indexed, 7, FIELD(FeedbackUnitData, bandSwitch[s]), Own, nullptr},
};

const EchoRow<DcaGroupData> kDcaEchoes[] = {
    {C::Fader, Value, 0, FIELD(DcaGroupData, level), Own, nullptr},
    {C::Mute, Value, 0, FIELD(DcaGroupData, mute), Own, nullptr},
};

#undef FIELD

// The echo of a record field: true when the kind has a row for the code;
// *change what it stored, or nothing when its bytes name no field.
template <class Record, std::size_t N>
bool fieldEcho(const EchoRow<Record> (&rows)[N], const QByteArray& p, std::optional<Change>* change)
{
    // The third byte is read before the shape is known: it is the value in a Value row, the high
    // byte in a Wide row and the sub-index in an Indexed row.
    const int c = byteAt(p, 0);
    const int ch = byteAt(p, 1);
    const int s = byteAt(p, 2);
    for (const EchoRow<Record>& row : rows) {
        if (code(row.command) != c)
            continue;
        const bool indexed = row.shape == Indexed;
        // A Value echo needs 3 bytes, the other shapes 4. A message refused here still returns
        // true with no change, because its code belongs to this table and otherEcho() must not try
        // it.
        if (p.size() < (row.shape == Value ? 3 : 4) || (row.channels && !row.channels(ch))
            || (indexed && row.arg > 0 && s >= row.arg))
            return true;
        // For an input's AuxSendLevel, channel 3, sub-index 2 and value 90 put 90 into
        // auxSendLevel[2] of channel 3. For a Wide row, the bytes 1 and 44 after the channel give
        // 300.
        const int v = row.shape == Wide ? be16(p, 2) : indexed ? byteAt(p, 3) : s;
        put(row.field(*recordOf<Record>(ch), s), v);
        // A negative partner means that there is none to write. The Change names only the channel
        // in the message, even when the partner was written too.
        const int partner = row.partner ? AllData::linkPartnerOf(ch) : -1;
        if (partner >= 0)
            put(row.field(*recordOf<Record>(partner), s), v);
        *change = Change{c, ch, indexed ? s : 0};
        return true;
    }
    return false;
}

// The channel byte alone picks the table, so the same code can reach different fields: Fader sets
// an input's fader but a DCA group's level. False means that no row has the code or that no kind
// owns the channel.
bool recordEcho(const QByteArray& p, std::optional<Change>* change)
{
    const int ch = byteAt(p, 1);
    if (isInput(ch)) return fieldEcho(kInputEchoes, p, change);
    if (isFx(ch)) return fieldEcho(kFxEchoes, p, change);
    if (isOutput(ch)) return fieldEcho(kOutputEchoes, p, change);
    if (isFeedback(ch)) return fieldEcho(kFeedbackEchoes, p, change);
    if (isDca(ch)) return fieldEcho(kDcaEchoes, p, change);
    return false;
}

// EQ band arrays of a channel: inputs and engines 5 bands, outputs 15, feedback units 6.
struct EqArrays
{
    qint32* gain = nullptr;
    qint32* q = nullptr;
    qint32* freq = nullptr;
    int bands = 0;
};

// The pointers lead into the channel's record, so writing through them changes it. A channel
// without EQ gets null pointers and 0 bands.
EqArrays eqArrays(int ch)
{
    EqArrays a;
    if (isInput(ch)) {
        a = {input(ch).eqGain, input(ch).eqQ, input(ch).eqFreq, 5};
    } else if (isFx(ch)) {
        a = {fx(ch).eqGain, fx(ch).eqQ, fx(ch).eqFreq, 5};
    } else if (isOutput(ch)) {
        a = {output(ch).eqGain, output(ch).eqQ, output(ch).eqFreq, 15};
    } else if (isFeedback(ch)) {
        a = {feedback(ch).gain, feedback(ch).q, feedback(ch).freq, 6};
    }
    return a;
}

// The filter part of an EQ block; returns where the next field starts.
template <typename Record>
int storeFilters(Record& r, const QByteArray& p, int at)
{
    // Seven bytes: the switch, then a two-byte frequency and a one-byte type for each of the two
    // filters. From at = 4 the next field starts at 11.
    put(r.eqSwitch, byteAt(p, at));
    put(r.hpfFreq, be16(p, at + 1));
    put(r.hpfType, byteAt(p, at + 3));
    put(r.lpfFreq, be16(p, at + 4));
    put(r.lpfType, byteAt(p, at + 6));
    return at + 7;
}

// Bands 0 to 4 of an EQ block: gain, Q, frequency each.
template <typename Record>
void storeBands(Record& r, const QByteArray& p, int at)
{
    // Each band takes 4 bytes because its frequency takes two, so the five bands fill 20 bytes.
    for (int b = 0; b < 5; ++b, at += 4) {
        put(r.eqGain[b], byteAt(p, at));
        put(r.eqQ[b], byteAt(p, at + 1));
        put(r.eqFreq[b], be16(p, at + 2));
    }
}

// The EQ block of an input or engine, with the two shelf flags.
template <typename Record>
void storeShelvedEq(Record& r, const QByteArray& p, int at)
{
    // The shelf flags sit between the filters and the bands. With at = 4 they are bytes 11 and 12,
    // and band 0 starts at 13.
    const int pos = storeFilters(r, p, at);
    put(r.lowShelf, byteAt(p, pos));
    put(r.highShelf, byteAt(p, pos + 1));
    storeBands(r, p, pos + 2);
}

// An EQ band, a compressor or a gate: the fields of a block at once, into an
// input's stereo-link partner too. The echo of a frame built before a change
// made on the console keeps that change.
std::optional<Change> blockEcho(const QByteArray& p)
{
    BlockLayout::Block b;
    if (!BlockLayout::parse(p, &b))
        return std::nullopt;
    // Asked after parse(), so a refused message is not counted as an echo, and before storing, as
    // arrived() requires.
    const unsigned keep = BlockFrames::ofTables().arrived(p);
    const auto store = [&b, keep](const QVector<Key>& fields) {
        // Bit i stands for value i: keep = 4 on an EQ band stores gain and Q but leaves the
        // frequency, value 2, as the record has it.
        for (int i = 0; i < fields.size(); ++i)
            if (!(keep & (1u << i)))
                put(fields.at(i), b.values.at(i));
    };
    store(b.fields);
    if (isInput(b.channel)) {
        // The partner takes the same values under the same mask. That works by position, since the
        // kind's function lists the fields of every input in the same order.
        const int partner = AllData::linkPartnerOf(b.channel);
        if (partner >= 0)
            store(b.kind->fields(partner, b.band));
    }
    return Change{b.kind->code, b.channel, b.band};
}

// The echoes outside the record tables.
std::optional<Change> otherEcho(const QByteArray& p)
{
    const int n = p.size();
    const int c = byteAt(p, 0);
    const int ch = byteAt(p, 1);
    const int s = byteAt(p, 2);
    switch (c) {
    case code(DeviceCommand::EqBand):
    case code(DeviceCommand::Compressor):
    case code(DeviceCommand::Gate):
        return blockEcho(p);
    // One footSwitch value serves all channel bytes from 0 to 16; the channel only goes into the
    // Change.
    case code(DeviceCommand::FootSwitch):
        if (n < 3 || ch > 16)
            return std::nullopt;
        put(AllData::footSwitch, s);
        return Change{c, ch, 0};
    case code(DeviceCommand::RtaState):
        // Here the byte after the code is the state and not a channel, so the Change carries -1
        // for the channel.
        AllData::rtaState = ch;
        return Change{c, -1, 0};
    case code(DeviceCommand::DcaMember): {
        // Sub-index 100 clears all members of the group and needs no value byte. Any other must be
        // below 22 and be followed by the member's value in a fourth byte.
        if (!isDca(ch) || (s != 100 && (s >= 22 || n < 4)))
            return std::nullopt;
        DcaGroupData& g = dca(ch);
        if (s == 100)
            std::fill(std::begin(g.member), std::end(g.member), quint8(0));
        else
            put(g.member[s], byteAt(p, 3));
        return Change{c, ch, s};
    }
    case code(DeviceCommand::FxBlockSwitch):
    case code(DeviceCommand::FxBlockParam): {
        // A switch message carries its value in the fourth byte and always writes byte 0 of the
        // block. A parameter message has the offset there and the value in the fifth: block 2,
        // offset 3, value 50 sets byte 3 of block 2.
        const bool param = c == code(DeviceCommand::FxBlockParam);
        if (n < (param ? 5 : 4) || !isFx(ch))
            return std::nullopt;
        int size = 0;
        quint8* bytes = AllData::fxBlock(fx(ch), s, &size);
        const int i = param ? byteAt(p, 3) : 0;
        // The offset comes from the message, so it is held against the size that fxBlock() gave
        // before it is used as an index.
        if (!bytes || i >= size)
            return std::nullopt;
        put(bytes[i], byteAt(p, param ? 4 : 3));
        return Change{c, ch, s};
    }
    case code(DeviceCommand::FbSend):
        // The input is the channel byte; the change names the feedback dialog.
        if (n < 4 || ch >= 12 || s > 1)
            return std::nullopt;
        // input() dereferences without a test; the channel limit above is what makes this call
        // valid.
        put(input(ch).fbSend[s], byteAt(p, 3));
        return Change{c, 35, ch};
    default:
        return std::nullopt;
    }
}
} // namespace

// Takes a whole engine section: byte 0 is the preset number, bytes 1 to 5 the block types, and the
// parameters of the five blocks follow back to back. The size is not checked here, and bytes
// missing from a short section are stored as 0.
void parseFxBlock(FxChannelData& r, const QByteArray& bytes)
{
    put(r.presetNumber, byteAt(bytes, 0));
    for (int b = 0; b < 5; ++b)
        put(r.blockType[b], byteAt(bytes, 1 + b));
    // The parameters start after the preset number and five types: 1 + 5 = 6.
    int pos = 6;
    for (int b = 0; b < 5; ++b) {
        int size = 0;
        quint8* dst = AllData::fxBlock(r, b, &size);
        for (int i = 0; i < size; ++i)
            put(dst[i], byteAt(bytes, pos + i));
        // Blocks carry no offset of their own: each starts where the one before it ends, so they
        // must be walked in order.
        pos += size;
    }
    // A section the console built before it had the operator's last frame.
    FieldHold::keepUnacknowledged();
}

// A true from recordEcho() ends the search even when change is empty, as for a message too short
// for its row; the caller then gets no Change and no field was written.
std::optional<Change> parameterEcho(const QByteArray& p)
{
    std::optional<Change> change;
    if (recordEcho(p, &change))
        return change;
    return otherEcho(p);
}

// The second byte names the block, and in each case the length is checked before the first put(),
// so a short block leaves the records untouched.
std::optional<Change> dataBlock(const QByteArray& p)
{
    const int n = p.size();
    const int id = byteAt(p, 1);
    switch (id) {
    case block(DataBlockId::Levels):
        if (n < 31 || byteAt(p, 2) != 0)
            return std::nullopt;
        // Bytes 3 to 24 are the faders of channels 0 to 21, which is why the DCA levels below
        // start at 3 + 22 = 25.
        for (int ch = 0; ch < 22; ++ch)
            put(*AllData::stripField(ch, AllData::StripField::Fader), byteAt(p, 3 + ch));
        for (int g = 0; g < AllData::DcaCount; ++g)
            put(AllData::dcaData[g].level, byteAt(p, 25 + g));
        return Change{1, 37, 0};
    case block(DataBlockId::Eq): {
        if (n < 4)
            return std::nullopt;
        const int ch = byteAt(p, 2);
        const int form = byteAt(p, 3);
        const bool out = isOutput(ch);
        // Feedback units are turned away here, although eqArrays() knows them: of the channels
        // with EQ, only inputs, engines and outputs are taken from this block.
        if (!(isInput(ch) || isFx(ch) || out))
            return std::nullopt;
        // Form 0 carries filters and bands, form 1 only gains.
        if (form == 0) {
            // The header takes 4 bytes, the filters 7 and five bands 20, which makes 31 for an
            // output. Inputs and engines add two shelf flags for 33. An output's bands 5 to 14 are
            // not in this form and keep their values.
            if (n < (out ? 31 : 33))
                return std::nullopt;
            if (isInput(ch))
                storeShelvedEq(input(ch), p, 4);
            else if (isFx(ch))
                storeShelvedEq(fx(ch), p, 4);
            else
                storeBands(output(ch), p, storeFilters(output(ch), p, 4));
        } else if (form == 1) {
            // One gain byte per band: 4 + 15 = 19 bytes for an output, 4 + 5 = 9 for an input or
            // engine. Q and frequency stay as they are.
            const EqArrays a = eqArrays(ch);
            if (n < 4 + a.bands)
                return std::nullopt;
            for (int b = 0; b < a.bands; ++b)
                put(a.gain[b], byteAt(p, 4 + b));
        } else {
            return std::nullopt;
        }
        return Change{9, ch, 242};
    }
    case block(DataBlockId::FxSend): {
        const int s = byteAt(p, 2);
        // Three header bytes and one for each of 12 inputs make 15. s indexes the two sends of an
        // input, so it may be only 0 or 1.
        if (n < 15 || s > 1)
            return std::nullopt;
        for (int ch = 0; ch < 12; ++ch)
            put(input(ch).fxSend[s], byteAt(p, 3 + ch));
        return Change{17, 242, 0};
    }
    case block(DataBlockId::AuxSendLevel): {
        const int s = byteAt(p, 2);
        if (n < 20 || s > 3)
            return std::nullopt;
        // Here 3 + 17 = 20 bytes cover channels 0 to 16. A channel in that range that is not an
        // input is taken to be an engine, and fx() dereferences it without a test, so widening the
        // range needs a check.
        for (int ch = 0; ch < 17; ++ch) {
            const int v = byteAt(p, 3 + ch);
            if (isInput(ch))
                put(input(ch).auxSendLevel[s], v);
            else
                put(fx(ch).auxSendLevel[s], v);
        }
        return Change{20, 242, 0};
    }
    default:
        break;
    }
    return std::nullopt;
}

// Part 0 carries an engine's whole section, parts 1 to 5 a single block each. False means that the
// message was refused and nothing was stored or handed on.
bool fxDataBlock(const QByteArray& p, const SectionStore& store)
{
    const int n = p.size();
    const int ch = byteAt(p, 2);
    const int part = byteAt(p, 3);
    if (n < 4 || !isFx(ch))
        return false;
    int size = 0;
    if (part == 0) {
        if (n < 4 + AllData::FxSectionSize)
            return false;
    } else if (part >= 1 && part <= 5) {
        // Only the block's size is wanted here. The length needed is 4 header bytes, 1 for the
        // block type and then the parameters; size is used again for the copy below.
        AllData::fxBlock(fx(ch), part - 1, &size);
        if (n < 5 + size)
            return false;
    } else {
        return false;
    }
    if (part == 0) {
        const QByteArray section = p.mid(4, AllData::FxSectionSize);
        // Given a store, the section goes to it, with the engine counted from 0, and the record is
        // not touched here; otherwise it is written to the record at once. Both ways return true.
        if (store)
            store(ch - AllData::FirstFx, section);
        else
            parseFxBlock(fx(ch), section);
    } else {
        FxChannelData& r = fx(ch);
        // Parts count from 1 and blocks from 0, so part 3 sets blockType[2] and the bytes of block
        // 2.
        put(r.blockType[part - 1], byteAt(p, 4));
        quint8* bytes = AllData::fxBlock(r, part - 1);
        for (int i = 0; i < size; ++i)
            put(bytes[i], byteAt(p, 5 + i));
        // As at the end of parseFxBlock(), this comes after the last put(), once the whole block
        // is in the record.
        FieldHold::keepUnacknowledged();
    }
    return true;
}

} // namespace echoes
