/*
 * Turns a numeric command type with its channel, index and value into a finished console frame.
 * AllData::buildCommand advances the shared DeviceState::frameId, collects a payload and wraps it
 * with that id. Four builders are tried in order for the payload: the field tables of the record
 * kinds, the block layouts, the record frames that fit no table, and last the system commands. The
 * values sent come mostly from AllData and DeviceState at the time of the call, not from the
 * arguments. The buildFrame overloads instead wrap bytes supplied by the caller and reuse the
 * current id.
 */
#include "alldata.h"
#include "blockframes.h"
#include "blocklayout.h"
#include "fieldhold.h"

#include <cstddef>
#include <initializer_list>

namespace {

// Selects the field table for a channel number; NoRecord means no table applies and the later
// builders get their turn.
enum Kind { NoRecord, InputRec, FxRec, OutputRec, FeedbackRec, DcaRec };

// The ranges are half-open except the output one, which includes MainChannel itself. A negative
// number, or one between or beyond the ranges, gives NoRecord.
Kind kindOf(int channel)
{
    if (channel >= 0 && channel < AllData::FirstFx) return InputRec;
    if (channel >= AllData::FirstFx && channel < AllData::FirstOutput) return FxRec;
    if (channel >= AllData::FirstOutput && channel <= AllData::MainChannel) return OutputRec;
    if (channel >= AllData::FirstFeedback && channel < AllData::FirstFeedback + AllData::FeedbackCount)
        return FeedbackRec;
    if (channel >= AllData::FirstDca && channel < AllData::FirstDca + AllData::DcaCount) return DcaRec;
    return NoRecord;
}

// Callers test the kind first.
InputChannelData& in(int channel) { return AllData::inputData[channel]; }
// Takes the channel number as it stands, not an offset from FirstFx.
FxChannelData& fx(int channel) { return *AllData::recordOf<FxChannelData>(channel); }

// Payload under construction: every value goes out as its low byte.
class Payload
{
public:
    // The cast to int lets enum values such as DeviceCommand go in beside plain integers. The mask
    // drops higher bits without notice: 300 (0x12C) goes out as 0x2C and -1 as 0xFF, so range
    // checks belong before this call.
    template <class T> Payload& operator<<(T v)
    {
        m_bytes.append(char(static_cast<int>(v) & 0xFF));
        return *this;
    }
    // High byte first; the masking in operator<< trims both halves, so 1000 (0x03E8) goes out as
    // 03 E8.
    Payload& be16(int v) { return *this << (v >> 8) << v; }
    Payload& raw(const QByteArray& bytes) { m_bytes.append(bytes); return *this; }
    const QByteArray& bytes() const { return m_bytes; }
private:
    QByteArray m_bytes;
};

// The frame around a payload; empty when its length does not fit the length field.
QByteArray wrap(const QByteArray& payload, int id)
{
    // The length is counted as the payload plus one, so 65534 bytes is the longest payload
    // accepted.
    if (payload.size() + 1 > 0xFFFF)
        return QByteArray();
    return Wire::frame(quint8(id), payload);
}

// Both ends are included, so a count n is tested as 0 to n - 1.
bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The frames of one record field. After the command and the channel: the value
// (Value), its 16-bit form (Wide), the index and the value (Indexed; arg the
// number of indices, 0 any), or the byte arg and the value (Sub).
enum class Shape { Value, Wide, Indexed, Sub };

// One supported command type of a record kind. Adding a plain field to the protocol takes only a
// new row, since fieldFrame does the rest from these members.
template <class Record> struct Row
{
    // The type number given to buildCommand. The first row with the type wins, so a type may
    // appear only once per table.
    int type;
    DeviceCommand command;
    Shape shape;
    int arg;
    // The field of index i; a null key sends 0.
    FieldHold::Key (*field)(Record& r, int i);
    // The channels of the kind that have the field; null: all.
    bool (*channels)(int c);
    // False for a code the console takes without echo.
    bool echoed;
};

using Key = FieldHold::Key;
constexpr Shape Value = Shape::Value;
constexpr Shape Wide = Shape::Wide;
constexpr Shape Indexed = Shape::Indexed;
constexpr Shape Sub = Shape::Sub;
constexpr bool Echoed = true;
constexpr bool Unechoed = false;
using C = DeviceCommand;

bool notMain(int c) { return c != AllData::MainChannel; }

// Makes a lambda without captures, which converts to the plain function pointer in Row. The
// expression may use i, as in auxPan[i]; the cast to void keeps rows that ignore i free of
// warnings.
#define FIELD(R, expr) [](R& r, int i) -> Key { (void)i; return Key(r.expr); }

// Types 24 and 25 share one command and are told apart by the sub byte, 1 for highShelf and 0 for
// lowShelf. Types 26 and 27 also share one, but there the index byte comes from the caller
// unchecked while the type alone picks assignL or assignR. Worked row: type 28, channel 3, index 2
// sends AuxSendLevel, 3, 2, auxSendLevel[2].
const Row<InputChannelData> kInputRows[] = {
    {1, C::Mute, Value, 0, FIELD(InputChannelData, mute), nullptr, Echoed},
    {2, C::Pfl, Value, 0, FIELD(InputChannelData, pfl), nullptr, Echoed},
    {3, C::Fader, Value, 0, FIELD(InputChannelData, fader), nullptr, Echoed},
    {5, C::EqSwitch, Value, 0, FIELD(InputChannelData, eqSwitch), nullptr, Echoed},
    {7, C::GateSwitch, Value, 0, FIELD(InputChannelData, gateSwitch), nullptr, Echoed},
    {9, C::CompSwitch, Value, 0, FIELD(InputChannelData, compSwitch), nullptr, Echoed},
    {10, C::LpfFreq, Wide, 0, FIELD(InputChannelData, lpfFreq), nullptr, Echoed},
    {11, C::HpfFreq, Wide, 0, FIELD(InputChannelData, hpfFreq), nullptr, Echoed},
    {12, C::LpfType, Value, 0, FIELD(InputChannelData, lpfType), nullptr, Echoed},
    {14, C::HpfType, Value, 0, FIELD(InputChannelData, hpfType), nullptr, Echoed},
    {16, C::Gain, Value, 0, FIELD(InputChannelData, gain), nullptr, Echoed},
    {17, C::Pad, Value, 0, FIELD(InputChannelData, pad), nullptr, Echoed},
    {19, C::Delay, Indexed, 0, FIELD(InputChannelData, delay), nullptr, Echoed},
    {20, C::Phase, Value, 0, FIELD(InputChannelData, phase), [](int c) { return c < 12 || c == 13; }, Echoed},
    {21, C::Pan, Value, 0, FIELD(InputChannelData, pan), nullptr, Echoed},
    {22, C::AuxPan, Indexed, 4, FIELD(InputChannelData, auxPan[i]), nullptr, Unechoed},
    {23, C::Phantom, Value, 0, FIELD(InputChannelData, phantom), nullptr, Echoed},
    {24, C::EqShelf, Sub, 1, FIELD(InputChannelData, highShelf), nullptr, Echoed},
    {25, C::EqShelf, Sub, 0, FIELD(InputChannelData, lowShelf), nullptr, Echoed},
    {26, C::BusAssign, Indexed, 0, FIELD(InputChannelData, assignL), nullptr, Echoed},
    {27, C::BusAssign, Indexed, 0, FIELD(InputChannelData, assignR), nullptr, Echoed},
    {28, C::AuxSendLevel, Indexed, 4, FIELD(InputChannelData, auxSendLevel[i]), nullptr, Echoed},
    {29, C::AuxSendTap, Indexed, 4, FIELD(InputChannelData, auxSendTap[i]), nullptr, Echoed},
    {30, C::Param19, Indexed, 8, FIELD(InputChannelData, param19[i]), nullptr, Echoed},
    {31, C::FxSend, Indexed, 2, FIELD(InputChannelData, fxSend[i]), nullptr, Echoed},
    {32, C::Feedback, Value, 0, FIELD(InputChannelData, feedback), [](int c) { return c < 12; }, Echoed},
    {251, C::StereoLink, Value, 0, FIELD(InputChannelData, linkPartner), nullptr, Echoed},
};

// An engine has a single assign field, so type 26 has a row here and type 27 has none.
const Row<FxChannelData> kFxRows[] = {
    {1, C::Mute, Value, 0, FIELD(FxChannelData, mute), nullptr, Echoed},
    {2, C::Pfl, Value, 0, FIELD(FxChannelData, pfl), nullptr, Echoed},
    {3, C::Fader, Value, 0, FIELD(FxChannelData, fader), nullptr, Echoed},
    {5, C::EqSwitch, Value, 0, FIELD(FxChannelData, eqSwitch), nullptr, Echoed},
    {10, C::LpfFreq, Wide, 0, FIELD(FxChannelData, lpfFreq), nullptr, Echoed},
    {11, C::HpfFreq, Wide, 0, FIELD(FxChannelData, hpfFreq), nullptr, Echoed},
    {12, C::LpfType, Value, 0, FIELD(FxChannelData, lpfType), nullptr, Echoed},
    {14, C::HpfType, Value, 0, FIELD(FxChannelData, hpfType), nullptr, Echoed},
    {22, C::AuxPan, Indexed, 4, FIELD(FxChannelData, auxPan[i]), nullptr, Unechoed},
    {24, C::EqShelf, Sub, 1, FIELD(FxChannelData, highShelf), nullptr, Echoed},
    {25, C::EqShelf, Sub, 0, FIELD(FxChannelData, lowShelf), nullptr, Echoed},
    {26, C::BusAssign, Indexed, 0, FIELD(FxChannelData, assign), nullptr, Echoed},
    {28, C::AuxSendLevel, Indexed, 4, FIELD(FxChannelData, auxSendLevel[i]), nullptr, Echoed},
    {29, C::AuxSendTap, Indexed, 6, FIELD(FxChannelData, auxSendTap[i]), nullptr, Echoed},
    // An engine has no such field: it sends 0.
    {30, C::Param19, Indexed, 0, [](FxChannelData&, int) { return Key(); }, nullptr, Echoed},
    {36, C::FxPreset, Value, 0, FIELD(FxChannelData, presetNumber), nullptr, Echoed},
    {37, C::FxBlockType, Indexed, 5, FIELD(FxChannelData, blockType[i]), nullptr, Unechoed},
};

// The channel filters split the outputs: pan exists only on MainChannel, while bus assignment and
// feedback exist only on the others.
const Row<OutputChannelData> kOutputRows[] = {
    {1, C::Mute, Value, 0, FIELD(OutputChannelData, mute), nullptr, Echoed},
    {2, C::Pfl, Value, 0, FIELD(OutputChannelData, pfl), nullptr, Echoed},
    {3, C::Fader, Value, 0, FIELD(OutputChannelData, fader), nullptr, Echoed},
    {5, C::EqSwitch, Value, 0, FIELD(OutputChannelData, eqSwitch), nullptr, Echoed},
    {9, C::CompSwitch, Value, 0, FIELD(OutputChannelData, compSwitch), nullptr, Echoed},
    {10, C::LpfFreq, Wide, 0, FIELD(OutputChannelData, lpfFreq), nullptr, Echoed},
    {11, C::HpfFreq, Wide, 0, FIELD(OutputChannelData, hpfFreq), nullptr, Echoed},
    {12, C::LpfType, Value, 0, FIELD(OutputChannelData, lpfType), nullptr, Echoed},
    {14, C::HpfType, Value, 0, FIELD(OutputChannelData, hpfType), nullptr, Echoed},
    // Index 0 the left delay, any other the right.
    {19, C::Delay, Indexed, 0, [](OutputChannelData& r, int i) { return i == 0 ? Key(r.delayL) : Key(r.delayR); },
     nullptr, Echoed},
    {20, C::Phase, Value, 0, FIELD(OutputChannelData, phase), nullptr, Echoed},
    {21, C::Pan, Value, 0, FIELD(OutputChannelData, pan), [](int c) { return c == AllData::MainChannel; }, Echoed},
    {26, C::BusAssign, Indexed, 0, FIELD(OutputChannelData, assignL), notMain, Echoed},
    {27, C::BusAssign, Indexed, 0, FIELD(OutputChannelData, assignR), notMain, Echoed},
    {32, C::Feedback, Value, 0, FIELD(OutputChannelData, feedback), notMain, Echoed},
};

// Types 28 and 30 read the same outAssign entry and differ only in the command they send it under.
const Row<FeedbackUnitData> kFeedbackRows[] = {
    {26, C::BusAssign, Indexed, 0, FIELD(FeedbackUnitData, mainAssign), nullptr, Echoed},
    {28, C::AuxSendLevel, Indexed, 4, FIELD(FeedbackUnitData, outAssign[i]), nullptr, Echoed},
    {30, C::Param19, Indexed, 4, FIELD(FeedbackUnitData, outAssign[i]), nullptr, Echoed},
    {47, C::FbBandSwitch, Indexed, 7, FIELD(FeedbackUnitData, bandSwitch[i]), nullptr, Echoed},
};

// The channel byte of these frames is the full channel number, counted from FirstDca, not the
// group number.
const Row<DcaGroupData> kDcaRows[] = {
    {1, C::Mute, Value, 0, FIELD(DcaGroupData, mute), nullptr, Echoed},
    {3, C::Fader, Value, 0, FIELD(DcaGroupData, level), nullptr, Echoed},
};

#undef FIELD

// The frame of a record field: true when the kind has a row for the type
// (p stays empty when the channel or index is not one of the row's).
template <class Record, std::size_t N>
bool fieldFrame(const Row<Record> (&rows)[N], int type, int c, int i, Payload& p, Key* unechoed)
{
    for (const Row<Record>& row : rows) {
        if (row.type != type)
            continue;
        const bool indexed = row.shape == Indexed;
        // Returns true with the payload still empty: the type is known here, so the later builders
        // must not try it. Type 20 on input channel 12 ends this way. The test also has to come
        // before row.field, which uses i as an array subscript.
        if ((row.channels && !row.channels(c)) || (indexed && row.arg > 0 && !within(i, 0, row.arg - 1)))
            return true;
        // The record is dereferenced without a test because recordFrame chose this table by
        // kindOf(c), so the channel belongs to this kind.
        const Key field = row.field(*AllData::recordOf<Record>(c), i);
        p << row.command << c;
        if (indexed)
            p << i;
        else if (row.shape == Sub)
            p << row.arg;
        if (row.shape == Wide)
            p.be16(field.read());
        else
            p << field.read();
        // The key is only handed back here; buildCommand registers it once the finished frame
        // exists, because the hold is tied to that frame.
        if (!row.echoed)
            *unechoed = field;
        return true;
    }
    return false;
}

// The same type can mean a different field per kind: 26 sends assignL for an input, assign for an
// engine and mainAssign for a feedback unit. False means the kind has no row for the type and p is
// untouched.
bool recordFrame(int type, int c, int i, Payload& p, Key* unechoed)
{
    switch (kindOf(c)) {
    case InputRec: return fieldFrame(kInputRows, type, c, i, p, unechoed);
    case FxRec: return fieldFrame(kFxRows, type, c, i, p, unechoed);
    case OutputRec: return fieldFrame(kOutputRows, type, c, i, p, unechoed);
    case FeedbackRec: return fieldFrame(kFeedbackRows, type, c, i, p, unechoed);
    case DcaRec: return fieldFrame(kDcaRows, type, c, i, p, unechoed);
    case NoRecord: break;
    }
    return false;
}

// The compressor, gate and EQ band frames, each of a whole block; a field
// carries the operator's value while it is ahead of the record.
bool blockFrame(int type, int c, int i, Payload& p)
{
    const BlockLayout::Kind* kind = BlockLayout::ofType(type);
    if (!kind)
        return false;
    // Only banded kinds use the index, as their band; for the others it is forced to 0, so a stray
    // index cannot matter.
    p.raw(BlockLayout::payloadOf(*kind, c, kind->banded ? i : 0, [](Key k) { return FieldHold::outgoing(k); }));
    return true;
}

// The frames of an engine's effect bytes, and those of a feedback unit's
// sends and a DCA group's members, whose channel byte is not the record's.
bool otherRecordFrame(int type, int c, int i, int v, Payload& p)
{
    const Kind kind = kindOf(c);
    switch (type) {
    // Sends the caller's index and value as they are, without looking at the record or the kind of
    // channel.
    case 38:
        p << DeviceCommand::FxBlockParam << c << 0 << i << v;
        return true;
    case 41: {
        int size = 0;
        const quint8* block = kind == FxRec ? AllData::fxBlock(fx(c), i, &size) : nullptr;
        // v counts the parameters after element 0, which type 52 sends as the switch. So v = 0
        // sends element 1, and for a block of 8 bytes the last valid v is 6, sending element 7.
        if (block && within(v, 0, size - 2))
            p << DeviceCommand::FxBlockParam << c << i << (v + 1) << block[v + 1];
        return true;
    }
    case 52: {
        const quint8* block = kind == FxRec ? AllData::fxBlock(fx(c), i) : nullptr;
        if (block)
            p << DeviceCommand::FxBlockSwitch << c << i << block[0];
        return true;
    }
    // Only the engine and the number i go out; no preset contents are sent with them.
    case 63:
        if (kind == FxRec)
            p << DeviceCommand::FxPresetStore << c << i;
        return true;
    // Here c is the feedback unit's channel and i the input, 0 to 11. The frame puts the input
    // first: c = FirstFeedback with i = 5 sends FbSend, 5, 0 and fbSend[0] of input 5.
    case 46:
        if (kind == FeedbackRec && within(i, 0, 11))
            p << DeviceCommand::FbSend << i << (c - AllData::FirstFeedback)
              << in(i).fbSend[c - AllData::FirstFeedback];
        return true;
    // c is a group number from 0, not a channel, so kind is not consulted; FirstDca is added for
    // the frame only, and the record is indexed by c itself.
    case 53:
        if (within(c, 0, AllData::DcaCount - 1) && within(i, 0, 21))
            p << DeviceCommand::DcaMember << (c + AllData::FirstDca) << i << AllData::dcaData[c].member[i];
        return true;
    default:
        return false;
    }
}

// Link, system and player commands, and the values beside the tables.
void systemFrame(int type, int c, int i, int v, Payload& p)
{
    switch (type) {
    case -1:
        if (c == DeviceCommand::LinkRequest)
            p << DeviceCommand::LinkRequest << i;
        else if (c == DeviceCommand::Identify)
            p << i << DeviceCommand::Identify;
        else if (c == DeviceCommand::DataBlock && (v == 0 || v == 0xC0))
            p << i << DeviceCommand::DataBlock << v;
        else if (c == DeviceCommand::DataBlock && v == DataBlockId::Fx)
            p << DeviceCommand::Ping << DeviceCommand::DataBlock << DataBlockId::Fx << i << 0;
        break;
    case 0: p << c << i; break;
    case 18: p << DeviceCommand::RtaState << AllData::rtaState; break;
    case 35:
        if (within(c, 0, 16))
            p << DeviceCommand::FootSwitch << c << AllData::footSwitch;
        break;
    case 43: p << c << 0 << i; break;
    case 44: p << c << 1 << i; break;
    case 45: p << DeviceCommand::Ping << c << 0; break;
    case 49: p << c << DeviceState::currentChannel; break;
    case 50: p << c; break;
    case 54: p << DeviceCommand::DcaMember << c << 100; break;
    case 66: case 67: case 68: case 69: p << DeviceCommand::Mp3 << (type - 66); break;
    case 70: p << DeviceCommand::Mp3 << 4 << AllData::mp3PlayMode; break;
    case 252: p << DeviceCommand::LinkMode << AllData::linkMode; break;
    case 255: p << DeviceCommand::Identify << 0x0C << ((c & 0xFF) + 1); break;
    // Bulk payloads; wrap() refuses what the length field cannot hold.
    case 42:
        (p << DeviceCommand::CopyResult << DeviceState::currentChannel).raw(AllData::copyTargets);
        break;
    case 51:
        (p << c << 0).raw(AllData::sceneData);
        break;
    case 64:
        (p << DeviceCommand::DataBlock << DataBlockId::Fx << DeviceState::currentChannel << 0 << 0xFF)
            .raw(DeviceState::fxSectionData);
        break;
    case 65: {
        const QByteArray block = AllData::getEqBlockData();
        if (!block.isEmpty())
            (p << DeviceCommand::DataBlock << DataBlockId::Eq << DeviceState::currentChannel << 0).raw(block);
        break;
    }
    default:
        break;
    }
}

// Payload of one command type for channel c, index i and value v; empty when
// the type builds nothing for these arguments. *unechoed: the field of a code
// the console takes without echo, as the frame carries it.
QByteArray payloadOf(int type, int c, int i, int v, Key* unechoed)
{
    Payload p;
    if (!recordFrame(type, c, i, p, unechoed) && !blockFrame(type, c, i, p) && !otherRecordFrame(type, c, i, v, p))
        systemFrame(type, c, i, v, p);
    return p.bytes();
}

} // namespace

QByteArray AllData::buildCommand(int type, int channel, int index, int value)
{
    DeviceState::frameId = (DeviceState::frameId == -1 || DeviceState::frameId + 1 > Wire::MaxFrameId)
                               ? 1 : DeviceState::frameId + 1;
    Key unechoed;
    const QByteArray payload = payloadOf(type, channel, index, value, &unechoed);
    if (payload.isEmpty())
        return QByteArray();
    const QByteArray frame = wrap(payload, type == 0 ? 0 : DeviceState::frameId);
    // The operator's value of a field without echo holds until the console has the frame.
    if (!unechoed.isNull())
        FieldHold::awaitAcknowledgement(unechoed, frame);
    if (!frame.isEmpty() && BlockLayout::ofType(type))
        BlockFrames::ofTables().built(payload, frame);
    return frame;
}

// Frame of the given leading bytes and n further bytes, with the current id.
static QByteArray framed(std::initializer_list<quint8> head, int n, const quint8* bytes)
{
    if (n < 0 || (n > 0 && !bytes))
        return QByteArray();
    QByteArray payload;
    for (quint8 b : head)
        payload.append(char(b));
    payload.append(reinterpret_cast<const char*>(bytes), n);
    return wrap(payload, DeviceState::frameId);
}

QByteArray AllData::buildFrame(int n, const quint8* bytes)
{
    return framed({}, n, bytes);
}

QByteArray AllData::buildFrame(int n, quint8 command, const quint8* bytes)
{
    return framed({command}, n, bytes);
}

QByteArray AllData::buildFrame(int n, quint8 channel, quint8 command, const quint8* bytes)
{
    return framed({command, channel}, n, bytes);
}

QByteArray AllData::buildFrame(int n, quint8 channel, quint8 command, quint8 index, const quint8* bytes)
{
    return framed({command, channel, index}, n, bytes);
}

QByteArray AllData::getCheck()
{
    return Wire::ack(DeviceState::frameId);
}
