#include "alldata.h"
#include "blockframes.h"
#include "fieldhold.h"

#include <initializer_list>

namespace {

enum Kind { NoRecord, InputRec, FxRec, OutputRec, FeedbackRec, DcaRec };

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

const InputChannelData& in(int channel) { return AllData::inputData[channel]; }
// Callers test the kind first.
const FxChannelData& fx(int channel) { return *AllData::recordOf<FxChannelData>(channel); }
const OutputChannelData& out(int channel) { return *AllData::recordOf<OutputChannelData>(channel); }
const FeedbackUnitData& fb(int channel) { return *AllData::recordOf<FeedbackUnitData>(channel); }
const DcaGroupData& dca(int channel) { return *AllData::recordOf<DcaGroupData>(channel); }

using InField = qint32 InputChannelData::*;
using FxField = qint32 FxChannelData::*;
using OutField = qint32 OutputChannelData::*;

// Reads one field of the channel's record; false when the channel's kind has
// no such field (null member pointer) or no record at all.
bool fieldOf(int c, InField inF, FxField fxF, OutField outF, int* value)
{
    switch (kindOf(c)) {
    case InputRec: if (inF) { *value = in(c).*inF; return true; } break;
    case FxRec: if (fxF) { *value = fx(c).*fxF; return true; } break;
    case OutputRec: if (outF) { *value = out(c).*outF; return true; } break;
    default: break;
    }
    return false;
}

// Reads a strip field of channel c; false for a channel without strip.
bool stripValue(int c, AllData::StripField field, int* value)
{
    const qint32* f = AllData::stripField(c, field);
    if (f)
        *value = *f;
    return f != nullptr;
}

// Payload under construction: every value goes out as its low byte.
class Payload
{
public:
    template <class T> Payload& operator<<(T v)
    {
        m_bytes.append(char(static_cast<int>(v) & 0xFF));
        return *this;
    }
    Payload& be16(int v) { return *this << (v >> 8) << v; }
    Payload& raw(const QByteArray& bytes) { m_bytes.append(bytes); return *this; }
    const QByteArray& bytes() const { return m_bytes; }
private:
    QByteArray m_bytes;
};

// The frame around a payload; empty when its length does not fit the length field.
QByteArray wrap(const QByteArray& payload, int id)
{
    if (payload.size() + 1 > 0xFFFF)
        return QByteArray();
    return Wire::frame(quint8(id), payload);
}

bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

// A field of a block frame: the operator's value while it is ahead of the record.
int held(const qint32& field) { return FieldHold::outgoing(field); }

// The field a frame of a code the console takes without echo carries, or a null key.
FieldHold::Key unechoedField(int type, int c, int i)
{
    const Kind kind = kindOf(c);
    if (type == 22 && within(i, 0, 3) && kind == InputRec)
        return FieldHold::Key(AllData::inputData[c].auxPan[i]);
    if (type == 22 && within(i, 0, 3) && kind == FxRec)
        return FieldHold::Key(AllData::recordOf<FxChannelData>(c)->auxPan[i]);
    if (type == 37 && within(i, 0, 4) && kind == FxRec)
        return FieldHold::Key(AllData::recordOf<FxChannelData>(c)->blockType[i]);
    return FieldHold::Key();
}

// Payload of one command type for channel c, index i and value v; empty when
// the type builds nothing for these arguments.
QByteArray payloadOf(int type, int c, int i, int v)
{
    const Kind kind = kindOf(c);
    int x = 0;
    Payload p;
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
    case 0:
        p << c << i;
        break;
    case 1:
        if (kind == DcaRec)
            p << DeviceCommand::Mute << c << dca(c).mute;
        else if (stripValue(c, AllData::StripField::Mute, &x))
            p << DeviceCommand::Mute << c << x;
        break;
    case 2:
        if (stripValue(c, AllData::StripField::Pfl, &x))
            p << DeviceCommand::Pfl << c << x;
        break;
    case 3:
        if (kind == DcaRec)
            p << DeviceCommand::Fader << c << dca(c).level;
        else if (stripValue(c, AllData::StripField::Fader, &x))
            p << DeviceCommand::Fader << c << x;
        break;
    case 4: {
        const qint32* gain = nullptr;
        const qint32* q = nullptr;
        const qint32* freq = nullptr;
        int bands = 0;
        if (kind == InputRec) { gain = in(c).eqGain; q = in(c).eqQ; freq = in(c).eqFreq; bands = 5; }
        else if (kind == FxRec) { gain = fx(c).eqGain; q = fx(c).eqQ; freq = fx(c).eqFreq; bands = 5; }
        else if (kind == OutputRec) { gain = out(c).eqGain; q = out(c).eqQ; freq = out(c).eqFreq; bands = 15; }
        else if (kind == FeedbackRec) { gain = fb(c).gain; q = fb(c).q; freq = fb(c).freq; bands = 6; }
        if (AllData::indexIn(i, bands) >= 0)
            (p << DeviceCommand::EqBand << c << i << held(gain[i]) << held(q[i])).be16(held(freq[i]));
        break;
    }
    case 5:
        if (fieldOf(c, &InputChannelData::eqSwitch, &FxChannelData::eqSwitch, &OutputChannelData::eqSwitch, &x))
            p << DeviceCommand::EqSwitch << c << x;
        break;
    case 6:
        if (kind == InputRec)
            p << DeviceCommand::Gate << c << held(in(c).gateThreshold) << held(in(c).gateAttack)
              << held(in(c).gateHold) << held(in(c).gateRelease);
        break;
    case 7:
        if (kind == InputRec)
            p << DeviceCommand::GateSwitch << c << in(c).gateSwitch;
        break;
    case 8:
        if (kind == InputRec)
            p << DeviceCommand::Compressor << c << held(in(c).compThreshold) << held(in(c).compRatio)
              << held(in(c).compAttack) << held(in(c).compRelease);
        else if (kind == OutputRec)
            p << DeviceCommand::Compressor << c << held(out(c).compThreshold) << held(out(c).compRatio)
              << held(out(c).compAttack) << held(out(c).compRelease);
        break;
    case 9:
        if (fieldOf(c, &InputChannelData::compSwitch, nullptr, &OutputChannelData::compSwitch, &x))
            p << DeviceCommand::CompSwitch << c << x;
        break;
    case 10:
        if (fieldOf(c, &InputChannelData::lpfFreq, &FxChannelData::lpfFreq, &OutputChannelData::lpfFreq, &x))
            (p << DeviceCommand::LpfFreq << c).be16(x);
        break;
    case 11:
        if (fieldOf(c, &InputChannelData::hpfFreq, &FxChannelData::hpfFreq, &OutputChannelData::hpfFreq, &x))
            (p << DeviceCommand::HpfFreq << c).be16(x);
        break;
    case 12:
        if (fieldOf(c, &InputChannelData::lpfType, &FxChannelData::lpfType, &OutputChannelData::lpfType, &x))
            p << DeviceCommand::LpfType << c << x;
        break;
    case 14:
        if (fieldOf(c, &InputChannelData::hpfType, &FxChannelData::hpfType, &OutputChannelData::hpfType, &x))
            p << DeviceCommand::HpfType << c << x;
        break;
    case 16:
        if (kind == InputRec)
            p << DeviceCommand::Gain << c << in(c).gain;
        break;
    case 17:
        if (kind == InputRec)
            p << DeviceCommand::Pad << c << in(c).pad;
        break;
    case 18:
        p << DeviceCommand::RtaState << AllData::rtaState;
        break;
    case 19:
        if (kind == InputRec)
            p << DeviceCommand::Delay << c << i << in(c).delay;
        else if (kind == OutputRec && i == 0)
            p << DeviceCommand::Delay << c << 0 << out(c).delayL;
        else if (kind == OutputRec)
            p << DeviceCommand::Delay << c << i << out(c).delayR;
        break;
    case 20:
        if ((kind == InputRec && (c < 12 || c == 13)) || kind == OutputRec)
            if (fieldOf(c, &InputChannelData::phase, nullptr, &OutputChannelData::phase, &x))
                p << DeviceCommand::Phase << c << x;
        break;
    case 21:
        if (kind == InputRec)
            p << DeviceCommand::Pan << c << in(c).pan;
        else if (c == AllData::MainChannel)
            p << DeviceCommand::Pan << c << out(c).pan;
        break;
    case 22:
        if (kind == InputRec && within(i, 0, 3))
            p << DeviceCommand::AuxPan << c << i << in(c).auxPan[i];
        else if (kind == FxRec && within(i, 0, 3))
            p << DeviceCommand::AuxPan << c << i << fx(c).auxPan[i];
        break;
    case 23:
        if (kind == InputRec)
            p << DeviceCommand::Phantom << c << in(c).phantom;
        break;
    case 24:
        if (fieldOf(c, &InputChannelData::highShelf, &FxChannelData::highShelf, nullptr, &x))
            p << DeviceCommand::EqShelf << c << 1 << x;
        break;
    case 25:
        if (fieldOf(c, &InputChannelData::lowShelf, &FxChannelData::lowShelf, nullptr, &x))
            p << DeviceCommand::EqShelf << c << 0 << x;
        break;
    case 26:
        if (kind == FeedbackRec)
            p << DeviceCommand::BusAssign << c << i << fb(c).mainAssign;
        else if (c != AllData::MainChannel
                 && fieldOf(c, &InputChannelData::assignL, &FxChannelData::assign, &OutputChannelData::assignL, &x))
            p << DeviceCommand::BusAssign << c << i << x;
        break;
    case 27:
        if (c != AllData::MainChannel
            && fieldOf(c, &InputChannelData::assignR, nullptr, &OutputChannelData::assignR, &x))
            p << DeviceCommand::BusAssign << c << i << x;
        break;
    case 28:
        if (!within(i, 0, 3))
            break;
        if (kind == InputRec) p << DeviceCommand::AuxSendLevel << c << i << in(c).auxSendLevel[i];
        else if (kind == FxRec) p << DeviceCommand::AuxSendLevel << c << i << fx(c).auxSendLevel[i];
        else if (kind == FeedbackRec) p << DeviceCommand::AuxSendLevel << c << i << fb(c).outAssign[i];
        break;
    case 29:
        if (kind == InputRec && within(i, 0, 3))
            p << DeviceCommand::AuxSendTap << c << i << in(c).auxSendTap[i];
        else if (kind == FxRec && within(i, 0, 5))
            p << DeviceCommand::AuxSendTap << c << i << fx(c).auxSendTap[i];
        break;
    case 30:
        if (kind == InputRec && within(i, 0, 7))
            p << DeviceCommand::Param19 << c << i << in(c).param19[i];
        else if (kind == FxRec)
            p << DeviceCommand::Param19 << c << i << 0;
        else if (kind == FeedbackRec && within(i, 0, 3))
            p << DeviceCommand::Param19 << c << i << fb(c).outAssign[i];
        break;
    case 31:
        if (kind == InputRec && within(i, 0, 1))
            p << DeviceCommand::FxSend << c << i << in(c).fxSend[i];
        break;
    case 32:
        if ((kind == InputRec && c < 12) || (kind == OutputRec && c != AllData::MainChannel))
            if (fieldOf(c, &InputChannelData::feedback, nullptr, &OutputChannelData::feedback, &x))
                p << DeviceCommand::Feedback << c << x;
        break;
    case 35:
        if (within(c, 0, 16))
            p << DeviceCommand::FootSwitch << c << AllData::footSwitch;
        break;
    case 36:
        if (kind == FxRec)
            p << DeviceCommand::FxPreset << c << fx(c).presetNumber;
        break;
    case 37:
        if (kind == FxRec && within(i, 0, 4))
            p << DeviceCommand::FxBlockType << c << i << fx(c).blockType[i];
        break;
    case 38:
        p << DeviceCommand::FxBlockParam << c << 0 << i << v;
        break;
    case 41: {
        int size = 0;
        const quint8* block = kind == FxRec ? AllData::fxBlock(fx(c), i, &size) : nullptr;
        if (block && within(v, 0, size - 2))
            p << DeviceCommand::FxBlockParam << c << i << (v + 1) << block[v + 1];
        break;
    }
    case 43:
        p << c << 0 << i;
        break;
    case 44:
        p << c << 1 << i;
        break;
    case 45:
        p << DeviceCommand::Ping << c << 0;
        break;
    case 46:
        if (kind == FeedbackRec && within(i, 0, 11))
            p << DeviceCommand::FbSend << i << (c - AllData::FirstFeedback)
              << in(i).fbSend[c - AllData::FirstFeedback];
        break;
    case 47:
        if (kind == FeedbackRec && within(i, 0, 6))
            p << DeviceCommand::FbBandSwitch << c << i << fb(c).bandSwitch[i];
        break;
    case 49:
        p << c << DeviceState::currentChannel;
        break;
    case 50:
        p << c;
        break;
    case 52: {
        const quint8* block = kind == FxRec ? AllData::fxBlock(fx(c), i) : nullptr;
        if (block)
            p << DeviceCommand::FxBlockSwitch << c << i << block[0];
        break;
    }
    case 53:
        if (within(c, 0, AllData::DcaCount - 1) && within(i, 0, 21))
            p << DeviceCommand::DcaMember << (c + AllData::FirstDca) << i << AllData::dcaData[c].member[i];
        break;
    case 54:
        p << DeviceCommand::DcaMember << c << 100;
        break;
    case 63:
        if (kind == FxRec)
            p << DeviceCommand::FxPresetStore << c << i;
        break;
    case 66: case 67: case 68: case 69:
        p << DeviceCommand::Mp3 << (type - 66);
        break;
    case 70:
        p << DeviceCommand::Mp3 << 4 << AllData::mp3PlayMode;
        break;
    case 251:
        if (kind == InputRec)
            p << DeviceCommand::StereoLink << c << in(c).linkPartner;
        break;
    case 252:
        p << DeviceCommand::LinkMode << AllData::linkMode;
        break;
    case 255:
        p << DeviceCommand::Identify << 0x0C << ((c & 0xFF) + 1);
        break;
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
    return p.bytes();
}

} // namespace

QByteArray AllData::buildCommand(int type, int channel, int index, int value)
{
    DeviceState::frameId = (DeviceState::frameId == -1 || DeviceState::frameId + 1 > Wire::MaxFrameId)
                               ? 1 : DeviceState::frameId + 1;
    const QByteArray payload = payloadOf(type, channel, index, value);
    if (payload.isEmpty())
        return QByteArray();
    const QByteArray frame = wrap(payload, type == 0 ? 0 : DeviceState::frameId);
    // The operator's value of a field without echo holds until the console has the frame.
    const FieldHold::Key unechoed = unechoedField(type, channel, index);
    if (!unechoed.isNull())
        FieldHold::awaitAcknowledgement(unechoed, frame);
    if (!frame.isEmpty() && (type == 4 || type == 6 || type == 8))
        BlockFrames::built(payload);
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
