#include "echoes.h"

#include "alldata.h"
#include "blockframes.h"
#include "fieldhold.h"

#include <algorithm>
#include <iterator>

namespace echoes {

int byteAt(const QByteArray& p, int i)
{
    return (i >= 0 && i < p.size()) ? int(quint8(p.at(i))) : 0;
}

int be16(const QByteArray& p, int i)
{
    return byteAt(p, i) * 256 + byteAt(p, i + 1);
}

namespace {

constexpr int code(DeviceCommand c) { return int(c); }
constexpr int block(DataBlockId b) { return int(b); }

template <typename Record>
Record* recordOf(int ch) { return AllData::recordOf<Record>(ch); }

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

// Applies f to an input's record and, where the input is stereo-linked, to its partner's.
template <typename F>
void withPartner(int ch, F f)
{
    f(input(ch));
    const int partner = AllData::linkPartnerOf(ch);
    if (partner >= 0)
        f(input(partner));
}

// Stores what the console reports for a field: the echoes of the operator's
// frames up to that value are in.
template <class T> void put(T& field, int v)
{
    field = T(v);
    FieldHold::reported(field);
}

// The field of bit b of keep stays on the record's value, else takes v.
template <class T> void putUnless(unsigned keep, int b, T& field, int v)
{
    if (!(keep & (1u << b)))
        put(field, v);
}

using InField = qint32 InputChannelData::*;
using FxField = qint32 FxChannelData::*;
using OutField = qint32 OutputChannelData::*;

// Echoes of one value (or one 16-bit value) per channel: the field of each class
// that takes it. inputs limits the input channels that have the field.
struct ValueEcho
{
    DeviceCommand command;
    InField in;
    bool partner;
    FxField fxField;
    OutField out;
    bool wide;
    int inputs;
};

const ValueEcho kValueEchoes[] = {
    {DeviceCommand::HpfFreq, &InputChannelData::hpfFreq, true, &FxChannelData::hpfFreq, &OutputChannelData::hpfFreq, true, 15},
    {DeviceCommand::LpfFreq, &InputChannelData::lpfFreq, true, &FxChannelData::lpfFreq, &OutputChannelData::lpfFreq, true, 15},
    {DeviceCommand::HpfType, &InputChannelData::hpfType, true, &FxChannelData::hpfType, &OutputChannelData::hpfType, false, 15},
    {DeviceCommand::LpfType, &InputChannelData::lpfType, true, &FxChannelData::lpfType, &OutputChannelData::lpfType, false, 15},
    {DeviceCommand::EqSwitch, &InputChannelData::eqSwitch, true, &FxChannelData::eqSwitch, &OutputChannelData::eqSwitch, false, 15},
    {DeviceCommand::CompSwitch, &InputChannelData::compSwitch, true, nullptr, &OutputChannelData::compSwitch, false, 15},
    {DeviceCommand::GateSwitch, &InputChannelData::gateSwitch, true, nullptr, nullptr, false, 15},
    {DeviceCommand::Pan, &InputChannelData::pan, false, nullptr, &OutputChannelData::pan, false, 15},
    {DeviceCommand::Phantom, &InputChannelData::phantom, true, nullptr, nullptr, false, 15},
    {DeviceCommand::Feedback, &InputChannelData::feedback, false, nullptr, nullptr, false, 15},
    {DeviceCommand::Phase, &InputChannelData::phase, false, nullptr, &OutputChannelData::phase, false, 12},
    {DeviceCommand::Gain, &InputChannelData::gain, true, nullptr, nullptr, false, 15},
    {DeviceCommand::Pad, &InputChannelData::pad, true, nullptr, nullptr, false, 15},
};

// Fader, mute and PFL: the strip field of channels 0-21, an input's partner too.
struct StripEcho
{
    DeviceCommand command;
    AllData::StripField field;
};

const StripEcho kStripEchoes[] = {
    {DeviceCommand::Fader, AllData::StripField::Fader},
    {DeviceCommand::Mute, AllData::StripField::Mute},
    {DeviceCommand::Pfl, AllData::StripField::Pfl},
};

const StripEcho* stripEcho(int c)
{
    for (const StripEcho& e : kStripEchoes)
        if (code(e.command) == c)
            return &e;
    return nullptr;
}

// Writes the value into the channel's strip field; false for a channel without strip.
bool storeStrip(AllData::StripField field, int ch, int v)
{
    qint32* f = AllData::stripField(ch, field);
    if (!f)
        return false;
    put(*f, v);
    const int partner = AllData::linkPartnerOf(ch);
    if (partner >= 0)
        put(*AllData::stripField(partner, field), v);
    return true;
}

const ValueEcho* valueEcho(int c)
{
    for (const ValueEcho& e : kValueEchoes)
        if (code(e.command) == c)
            return &e;
    return nullptr;
}

// Writes the value into the channel's field; false when the row has no field there.
bool storeValue(const ValueEcho& e, int ch, int v)
{
    if (ch >= 0 && ch < e.inputs && e.in) {
        const InField f = e.in;
        if (e.partner)
            withPartner(ch, [f, v](InputChannelData& r) { put(r.*f, v); });
        else
            put(input(ch).*f, v);
        return true;
    }
    if (isFx(ch) && e.fxField) {
        put(fx(ch).*(e.fxField), v);
        return true;
    }
    if (isOutput(ch) && e.out) {
        put(output(ch).*(e.out), v);
        return true;
    }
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
    const int pos = storeFilters(r, p, at);
    put(r.lowShelf, byteAt(p, pos));
    put(r.highShelf, byteAt(p, pos + 1));
    storeBands(r, p, pos + 2);
}
} // namespace

void parseFxBlock(FxChannelData& r, const QByteArray& bytes)
{
    put(r.presetNumber, byteAt(bytes, 0));
    for (int b = 0; b < 5; ++b)
        put(r.blockType[b], byteAt(bytes, 1 + b));
    int pos = 6;
    for (int b = 0; b < 5; ++b) {
        int size = 0;
        quint8* dst = AllData::fxBlock(r, b, &size);
        for (int i = 0; i < size; ++i)
            put(dst[i], byteAt(bytes, pos + i));
        pos += size;
    }
    // A section the console built before it had the operator's last frame.
    FieldHold::keepUnacknowledged();
}

std::optional<Change> parameterEcho(const QByteArray& p)
{
    const int n = p.size();
    const int c = byteAt(p, 0);
    const int ch = byteAt(p, 1);
    const int s = byteAt(p, 2);
    int sigChannel = ch;
    int sigIndex = 0;

    if (const StripEcho* e = stripEcho(c)) {
        if (n < 3)
            return std::nullopt;
        if (!storeStrip(e->field, ch, s)) {
            // A DCA group takes its mute and its level.
            if (!isDca(ch))
                return std::nullopt;
            if (e->field == AllData::StripField::Mute)
                put(dca(ch).mute, s);
            else if (e->field == AllData::StripField::Fader)
                put(dca(ch).level, s);
            else
                return std::nullopt;
        }
        return Change{c, sigChannel, sigIndex};
    }

    if (const ValueEcho* e = valueEcho(c)) {
        if (n < (e->wide ? 4 : 3))
            return std::nullopt;
        const int v = e->wide ? be16(p, 2) : s;
        if (!storeValue(*e, ch, v))
            return std::nullopt;
        return Change{c, sigChannel, sigIndex};
    }

    switch (c) {
    case code(DeviceCommand::EqBand): {
        const EqArrays a = eqArrays(ch);
        if (n < 7 || s >= a.bands)
            return std::nullopt;
        const int gain = byteAt(p, 3);
        const int q = byteAt(p, 4);
        const int freq = be16(p, 5);
        // The echo of a frame built before a change made on the console keeps that change.
        const unsigned keep = BlockFrames::arrived(p);
        const auto store = [keep, gain, q, freq](qint32& g, qint32& qq, qint32& f) {
            putUnless(keep, 0, g, gain);
            putUnless(keep, 1, qq, q);
            putUnless(keep, 2, f, freq);
        };
        if (isInput(ch))
            withPartner(ch, [s, &store](InputChannelData& r) { store(r.eqGain[s], r.eqQ[s], r.eqFreq[s]); });
        else
            store(a.gain[s], a.q[s], a.freq[s]);
        sigIndex = s;
        break;
    }
    case code(DeviceCommand::Compressor):
    case code(DeviceCommand::Gate): {
        if (n < 6)
            return std::nullopt;
        const int v0 = byteAt(p, 2), v1 = byteAt(p, 3), v2 = byteAt(p, 4), v3 = byteAt(p, 5);
        const bool comp = c == code(DeviceCommand::Compressor);
        if (isInput(ch)) {
            const unsigned k = BlockFrames::arrived(p);
            withPartner(ch, [=](InputChannelData& r) {
                if (comp) {
                    putUnless(k, 0, r.compThreshold, v0); putUnless(k, 1, r.compRatio, v1);
                    putUnless(k, 2, r.compAttack, v2); putUnless(k, 3, r.compRelease, v3);
                } else {
                    putUnless(k, 0, r.gateThreshold, v0); putUnless(k, 1, r.gateAttack, v1);
                    putUnless(k, 2, r.gateHold, v2); putUnless(k, 3, r.gateRelease, v3);
                }
            });
        } else if (comp && isOutput(ch)) {
            const unsigned k = BlockFrames::arrived(p);
            OutputChannelData& r = output(ch);
            putUnless(k, 0, r.compThreshold, v0); putUnless(k, 1, r.compRatio, v1);
            putUnless(k, 2, r.compAttack, v2); putUnless(k, 3, r.compRelease, v3);
        } else {
            return std::nullopt;
        }
        break;
    }
    case code(DeviceCommand::FootSwitch):
        if (n < 3 || ch > 16)
            return std::nullopt;
        put(AllData::footSwitch, s);
        break;
    case code(DeviceCommand::RtaState):
        AllData::rtaState = ch;
        sigChannel = -1;
        break;
    case code(DeviceCommand::DcaMember): {
        if (!isDca(ch) || (s != 100 && (s >= 22 || n < 4)))
            return std::nullopt;
        DcaGroupData& g = dca(ch);
        if (s == 100)
            std::fill(std::begin(g.member), std::end(g.member), quint8(0));
        else
            put(g.member[s], byteAt(p, 3));
        sigIndex = s;
        break;
    }
    default: {
        // The rows of the form: channel, sub-index, value.
        if (n < 4)
            return std::nullopt;
        const int v = byteAt(p, 3);
        sigIndex = s;
        switch (c) {
        case code(DeviceCommand::Delay):
            if (isInput(ch))
                put(input(ch).delay, v);
            else if (isOutput(ch) && s <= 1)
                put(s == 0 ? output(ch).delayL : output(ch).delayR, v);
            else
                return std::nullopt;
            break;
        case code(DeviceCommand::EqShelf):
            if (s > 1 || !(isInput(ch) || isFx(ch)))
                return std::nullopt;
            if (isInput(ch))
                withPartner(ch, [s, v](InputChannelData& r) { put(s == 0 ? r.lowShelf : r.highShelf, v); });
            else
                put(s == 0 ? fx(ch).lowShelf : fx(ch).highShelf, v);
            break;
        case code(DeviceCommand::FxSend):
            if (!isInput(ch) || s > 1)
                return std::nullopt;
            withPartner(ch, [s, v](InputChannelData& r) { put(r.fxSend[s], v); });
            break;
        case code(DeviceCommand::BusAssign):
        case code(DeviceCommand::Param19): {
            const bool bus = c == code(DeviceCommand::BusAssign);
            if (isInput(ch) && bus && s <= 1)
                put(s == 0 ? input(ch).assignL : input(ch).assignR, v);
            else if (isInput(ch) && !bus && s < 8)
                withPartner(ch, [s, v](InputChannelData& r) { put(r.param19[s], v); });
            else if (isFx(ch))
                put(fx(ch).assign, v);
            else if (isOutput(ch) && s <= 1)
                put(s == 0 ? output(ch).assignL : output(ch).assignR, v);
            else if (isFeedback(ch) && bus)
                put(feedback(ch).mainAssign, v);
            else if (isFeedback(ch) && s < 4)
                put(feedback(ch).outAssign[s], v);
            else
                return std::nullopt;
            break;
        }
        case code(DeviceCommand::AuxSendLevel):
            if (s >= 4)
                return std::nullopt;
            if (isInput(ch))
                withPartner(ch, [s, v](InputChannelData& r) { put(r.auxSendLevel[s], v); });
            else if (isFx(ch))
                put(fx(ch).auxSendLevel[s], v);
            else if (isFeedback(ch))
                put(feedback(ch).outAssign[s], v);
            else
                return std::nullopt;
            break;
        case code(DeviceCommand::AuxSendTap):
            if (!isInput(ch) || s >= 4)
                return std::nullopt;
            withPartner(ch, [s, v](InputChannelData& r) { put(r.auxSendTap[s], v); });
            break;
        case code(DeviceCommand::FxBlockSwitch):
        case code(DeviceCommand::FxBlockParam): {
            const bool param = c == code(DeviceCommand::FxBlockParam);
            if (!isFx(ch) || (param && n < 5))
                return std::nullopt;
            int size = 0;
            quint8* bytes = AllData::fxBlock(fx(ch), s, &size);
            const int i = param ? byteAt(p, 3) : 0;
            if (!bytes || i >= size)
                return std::nullopt;
            put(bytes[i], param ? byteAt(p, 4) : v);
            break;
        }
        case code(DeviceCommand::FbSend):
            if (ch >= 12 || s > 1)
                return std::nullopt;
            put(input(ch).fbSend[s], v);
            sigChannel = 35;
            sigIndex = ch;
            break;
        case code(DeviceCommand::FbBandSwitch):
            if (!isFeedback(ch) || s >= 7)
                return std::nullopt;
            put(feedback(ch).bandSwitch[s], v);
            break;
        default:
            return std::nullopt;
        }
        break;
    }
    }
    return Change{c, sigChannel, sigIndex};
}

std::optional<Change> dataBlock(const QByteArray& p)
{
    const int n = p.size();
    const int id = byteAt(p, 1);
    switch (id) {
    case block(DataBlockId::Levels):
        if (n < 31 || byteAt(p, 2) != 0)
            return std::nullopt;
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
        if (!(isInput(ch) || isFx(ch) || out))
            return std::nullopt;
        if (form == 0) {
            if (n < (out ? 31 : 33))
                return std::nullopt;
            if (isInput(ch))
                storeShelvedEq(input(ch), p, 4);
            else if (isFx(ch))
                storeShelvedEq(fx(ch), p, 4);
            else
                storeBands(output(ch), p, storeFilters(output(ch), p, 4));
        } else if (form == 1) {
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
        AllData::fxBlock(fx(ch), part - 1, &size);
        if (n < 5 + size)
            return false;
    } else {
        return false;
    }
    if (part == 0) {
        const QByteArray section = p.mid(4, AllData::FxSectionSize);
        if (store)
            store(ch - AllData::FirstFx, section);
        else
            parseFxBlock(fx(ch), section);
    } else {
        FxChannelData& r = fx(ch);
        put(r.blockType[part - 1], byteAt(p, 4));
        quint8* bytes = AllData::fxBlock(r, part - 1);
        for (int i = 0; i < size; ++i)
            put(bytes[i], byteAt(p, 5 + i));
        FieldHold::keepUnacknowledged();
    }
    return true;
}

} // namespace echoes
