#include "consolemodel.h"

#include "consoleframing.h"
#include "consolecodes.h"
#include "consolelayout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace {

template <class E> constexpr int wire(E e) { return int(e); }

using State = ConsoleState;
const int On = State::On;
const int NoPartner = State::NoPartner;
const int AllMembers = 100; // DCA member byte that clears the group

bool isInput(int ch) { return ch >= 0 && ch < State::FirstFx; }
bool isFx(int ch) { return ch == State::FirstFx || ch == State::FirstFx + 1; }
bool isOutput(int ch) { return ch >= State::FirstOutput && ch <= State::MainChannel; }
bool isAux(int ch) { return ch >= State::FirstOutput && ch < State::MainChannel; }
bool isUnit(int ch) { return ch == State::FirstUnit || ch == State::FirstUnit + 1; }
bool isDca(int ch) { return ch >= State::FirstGroup && ch < State::FirstGroup + State::Groups; }

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v & 0xff));
    return b;
}

// One stored value of a parameter: a 32-bit field (one byte on the wire, or two
// for a frequency) or a byte field.
struct Field
{
    qint32* i = nullptr;
    quint8* b = nullptr;
    bool wide = false;
    int width() const { return wide ? 2 : 1; }
    int get() const { return i ? *i : *b; }
    void set(int v) const
    {
        if (i)
            *i = v;
        else
            *b = quint8(v);
    }
};
Field field(qint32& v, bool wide = false) { Field f; f.i = &v; f.wide = wide; return f; }
Field field(quint8& v) { Field f; f.b = &v; return f; }

// Index bytes between the channel and the values.
int indexBytes(int code)
{
    switch (code) {
    case wire(ConsoleCode::EqBand):
    case wire(ConsoleCode::Delay):
    case wire(ConsoleCode::EqShelf):
    case wire(ConsoleCode::FxSend):
    case wire(ConsoleCode::BusAssign):
    case wire(ConsoleCode::Param19):
    case wire(ConsoleCode::AuxSendLevel):
    case wire(ConsoleCode::AuxSendTap):
    case wire(ConsoleCode::FxBlockSwitch):
    case wire(ConsoleCode::FbSend):
    case wire(ConsoleCode::FbBandSwitch):
    case wire(ConsoleCode::DcaMember):
    case wire(ConsoleCode::FxBlockType):
    case wire(ConsoleCode::AuxPan):
        return 1;
    case wire(ConsoleCode::FxBlockParam):
        return 2;
    default:
        return 0;
    }
}

// Value bytes after the index bytes.
int valueBytes(int code)
{
    switch (code) {
    case wire(ConsoleCode::HpfFreq):
    case wire(ConsoleCode::LpfFreq):
        return 2;
    case wire(ConsoleCode::EqBand):
    case wire(ConsoleCode::Compressor):
    case wire(ConsoleCode::Gate):
        return 4;
    default:
        return 1;
    }
}

// Codes the console echoes (both directions).
bool isEchoed(int code)
{
    return (code >= wire(ConsoleCode::Fader) && code <= wire(ConsoleCode::Gain))
        || code == wire(ConsoleCode::FxBlockSwitch) || code == wire(ConsoleCode::FxBlockParam)
        || code == wire(ConsoleCode::FootSwitch) || code == wire(ConsoleCode::FbSend)
        || code == wire(ConsoleCode::FbBandSwitch) || code == wire(ConsoleCode::DcaMember)
        || code == wire(ConsoleCode::Pad);
}

// Parameters a stereo-linked input shares with its partner.
bool isShared(int code)
{
    switch (code) {
    case wire(ConsoleCode::Delay):
    case wire(ConsoleCode::Pan):
    case wire(ConsoleCode::BusAssign):
    case wire(ConsoleCode::Feedback):
    case wire(ConsoleCode::Phase):
    case wire(ConsoleCode::FbSend):
        return false;
    default:
        return isEchoed(code);
    }
}

// Fields of the filter and EQ head that inputs, engines and outputs have alike.
template <class R> bool headFields(R& r, int code, int band, int bands, QVector<Field>* f)
{
    switch (code) {
    case wire(ConsoleCode::Fader): *f << field(r.fader); return true;
    case wire(ConsoleCode::Mute): *f << field(r.mute); return true;
    case wire(ConsoleCode::Pfl): *f << field(r.pfl); return true;
    case wire(ConsoleCode::HpfFreq): *f << field(r.hpfFreq, true); return true;
    case wire(ConsoleCode::LpfFreq): *f << field(r.lpfFreq, true); return true;
    case wire(ConsoleCode::HpfType): *f << field(r.hpfType); return true;
    case wire(ConsoleCode::LpfType): *f << field(r.lpfType); return true;
    case wire(ConsoleCode::EqSwitch): *f << field(r.eqSwitch); return true;
    case wire(ConsoleCode::EqBand):
        if (band >= bands)
            return false;
        *f << field(r.eqGain[band]) << field(r.eqQ[band]) << field(r.eqFreq[band], true);
        return true;
    default:
        return false;
    }
}

template <class R> void compressorFields(R& r, QVector<Field>* f)
{
    *f << field(r.compThreshold) << field(r.compRatio) << field(r.compAttack) << field(r.compRelease);
}

// The stored fields of parameter code for channel ch with index bytes i0, i1,
// in wire order; false when the channel has no such parameter.
bool fieldsOf(State& s, int code, int ch, int i0, int i1, QVector<Field>* f)
{
    namespace C = ConsoleCode;
    if (code == wire(C::FootSwitch)) {
        if (ch > State::FirstFx + 1)
            return false;
        *f << field(s.footSwitch);
        return true;
    }
    if (isInput(ch)) {
        InputChannelData& r = s.input[ch];
        if (headFields(r, code, i0, 5, f))
            return true;
        switch (code) {
        case wire(C::CompSwitch): *f << field(r.compSwitch); return true;
        case wire(C::Compressor): compressorFields(r, f); return true;
        case wire(C::GateSwitch): *f << field(r.gateSwitch); return true;
        case wire(C::Gate):
            *f << field(r.gateThreshold) << field(r.gateAttack) << field(r.gateHold) << field(r.gateRelease);
            return true;
        case wire(C::Delay): *f << field(r.delay); return true; // the index is not used
        case wire(C::EqShelf):
            if (i0 > 1)
                return false;
            *f << field(i0 == 0 ? r.lowShelf : r.highShelf);
            return true;
        case wire(C::Pan): *f << field(r.pan); return true;
        case wire(C::FxSend):
            if (i0 > 1)
                return false;
            *f << field(r.fxSend[i0]);
            return true;
        case wire(C::BusAssign):
            if (i0 > 1)
                return false;
            *f << field(i0 == 0 ? r.assignL : r.assignR);
            return true;
        case wire(C::Param19):
            if (i0 > 7)
                return false;
            *f << field(r.param19[i0]);
            return true;
        case wire(C::AuxSendLevel):
        case wire(C::AuxSendTap):
            if (i0 > 3)
                return false;
            *f << field(code == wire(C::AuxSendLevel) ? r.auxSendLevel[i0] : r.auxSendTap[i0]);
            return true;
        case wire(C::AuxPan):
            if (i0 > 3)
                return false;
            *f << field(r.auxPan[i0]);
            return true;
        case wire(C::Phantom): *f << field(r.phantom); return true;
        case wire(C::Feedback): *f << field(r.feedback); return true;
        case wire(C::Phase): *f << field(r.phase); return true;
        case wire(C::Gain): *f << field(r.gain); return true;
        case wire(C::Pad): *f << field(r.pad); return true;
        case wire(C::FbSend):
            if (ch >= 12 || i0 > 1)
                return false;
            *f << field(r.fbSend[i0]);
            return true;
        default:
            return false;
        }
    }
    if (isFx(ch)) {
        FxChannelData& r = s.fx[ch - State::FirstFx];
        if (headFields(r, code, i0, 5, f))
            return true;
        int size = 0;
        quint8* block = nullptr;
        switch (code) {
        case wire(C::EqShelf):
            if (i0 > 1)
                return false;
            *f << field(i0 == 0 ? r.lowShelf : r.highShelf);
            return true;
        case wire(C::BusAssign):
        case wire(C::Param19): *f << field(r.assign); return true; // the index is not used
        case wire(C::AuxSendLevel):
            if (i0 > 3)
                return false;
            *f << field(r.auxSendLevel[i0]);
            return true;
        case wire(C::AuxSendTap):
            if (i0 > 5)
                return false;
            *f << field(r.auxSendTap[i0]);
            return true;
        case wire(C::AuxPan):
            if (i0 > 3)
                return false;
            *f << field(r.auxPan[i0]);
            return true;
        case wire(C::FxBlockType):
            if (i0 > 4)
                return false;
            *f << field(r.blockType[i0]);
            return true;
        case wire(C::FxBlockSwitch):
        case wire(C::FxBlockParam): {
            block = State::fxBlock(r, i0, &size);
            const int k = code == wire(C::FxBlockParam) ? i1 : 0;
            if (!block || k >= size)
                return false;
            *f << field(block[k]);
            return true;
        }
        default:
            return false;
        }
    }
    if (isOutput(ch)) {
        OutputChannelData& r = s.output[ch - State::FirstOutput];
        if (headFields(r, code, i0, 15, f))
            return true;
        switch (code) {
        case wire(C::CompSwitch): *f << field(r.compSwitch); return true;
        case wire(C::Compressor): compressorFields(r, f); return true;
        case wire(C::Delay):
        case wire(C::BusAssign):
        case wire(C::Param19):
            if (i0 > 1)
                return false;
            if (code == wire(C::Delay))
                *f << field(i0 == 0 ? r.delayL : r.delayR);
            else
                *f << field(i0 == 0 ? r.assignL : r.assignR);
            return true;
        case wire(C::Pan): *f << field(r.pan); return true;
        case wire(C::Feedback): *f << field(r.feedback); return true;
        case wire(C::Phase): *f << field(r.phase); return true;
        default:
            return false;
        }
    }
    if (isUnit(ch)) {
        FeedbackUnitData& u = s.unit[ch - State::FirstUnit];
        switch (code) {
        case wire(C::EqBand):
            if (i0 > 5)
                return false;
            *f << field(u.gain[i0]) << field(u.q[i0]) << field(u.freq[i0], true);
            return true;
        case wire(C::BusAssign): *f << field(u.mainAssign); return true;
        case wire(C::Param19):
        case wire(C::AuxSendLevel):
            if (i0 > 3)
                return false;
            *f << field(u.outAssign[i0]);
            return true;
        case wire(C::FbBandSwitch):
            if (i0 > 6)
                return false;
            *f << field(u.bandSwitch[i0]);
            return true;
        default:
            return false;
        }
    }
    if (isDca(ch)) {
        DcaGroupData& d = s.dca[ch - State::FirstGroup];
        switch (code) {
        case wire(C::Fader): *f << field(d.level); return true;
        case wire(C::Mute): *f << field(d.mute); return true;
        case wire(C::DcaMember):
            if (i0 >= State::Members)
                return false;
            *f << field(d.member[i0]);
            return true;
        default:
            return false;
        }
    }
    return false;
}

// Effect blocks of factory preset n (1-20): a fixed pattern per preset.
QByteArray factoryBody(int n)
{
    QByteArray body;
    const int blockTypes[5] = {0, 0, 0, (n - 1) % 4, (n - 1) % 6};
    for (int t : blockTypes)
        body.append(char(t));
    const int sizes[5] = {5, 9, 6, 12, 9};
    for (int b = 0; b < 5; ++b) {
        for (int k = 0; k < sizes[b]; ++k) {
            int v = k == 0 ? (b >= 3 ? On : 0) : (n * 7 + b * 13 + k * 5) % 128;
            // The wah filter and distortion type bytes hold one of their types.
            if (b == 0 && k == 4)
                v %= 2;
            else if (b == 1 && k == 6)
                v %= 7;
            body.append(char(v));
        }
    }
    return body;
}

// Sets every field of the walked layout to a random value of its wire range.
class Randomizer
{
public:
    explicit Randomizer(QRandomGenerator& g) : gen(g) {}
    void u8(qint32& v) { v = int(gen.bounded(256)); }
    void u8(quint8& v) { v = quint8(gen.bounded(256)); }
    void be16(qint32& v) { v = int(gen.bounded(65536)); }
    void outOnly(const qint32&) {}
    void pad(int) {}

private:
    QRandomGenerator& gen;
};

const char* const TrackNames[] = {
    "Opening Theme.mp3", "Morning Walk.mp3", "雨后.mp3", "Harbour Lights.mp3", "Slow Dance.mp3",
    "城市之光.mp3", "Blue Hour.mp3", "Long Road Home.mp3", "Finale.mp3",
};

} // namespace

ConsoleModel::ConsoleModel()
    : rng(1)
{
    reset();
}

void ConsoleModel::setOptions(const Options& o)
{
    opts = o;
    st.mp3Enabled = opts.mp3Present ? 1 : 0;
}

void ConsoleModel::reset()
{
    st.setFactory();
    st.mp3Enabled = opts.mp3Present ? 1 : 0;
    scenes.assign(SceneCount, st);
    for (QVector<QByteArray>& presets : userPresets) {
        presets.clear();
        for (int n = 1; n <= PresetCount - FactoryPresets; ++n)
            presets.append(factoryBody(n));
    }
    player = Player();
    for (const char* name : TrackNames)
        player.files.append(QString::fromUtf8(name));
    count = Counters();
    endSession();
    meterStep = 0;
    mainLevelL = mainLevelR = 0;
}

void ConsoleModel::endSession()
{
    statusOn = false;
    linked = false;
    dumpRequests = 0;
}

void ConsoleModel::randomize(quint32 seed)
{
    QRandomGenerator gen(seed);
    Randomizer r(gen);
    ConsoleLayout::stateDump(r, st);
    for (InputChannelData& in : st.input)
        for (qint32& p : in.param19)
            p = int(gen.bounded(256));
    st.userMode = 1 + int(gen.bounded(SceneCount));
    st.footSwitch = int(gen.bounded(3));
    st.mp3PlayMode = 1 + int(gen.bounded(3));
    st.linkMode = int(gen.bounded(2));
    st.mp3Enabled = opts.mp3Present ? 1 : 0;
    clearLinks();
    for (int ch = 0; ch < 12; ++ch) {
        const int p = st.pairOf(ch);
        if (p > ch && gen.bounded(2)) {
            st.input[ch].linkPartner = p;
            st.input[p].linkPartner = ch;
        }
    }
    for (int ch = 12; ch < State::Inputs; ++ch)
        st.input[ch].linkPartner = NoPartner;
}

QList<QByteArray> ConsoleModel::handle(const QByteArray& p, bool fromPc)
{
    if (p.isEmpty())
        return {};
    const int code = quint8(p.at(0));
    if (code >= wire(ConsoleCode::LinkRequest) && code != wire(ConsoleCode::RtaState))
        return handleSystem(p);
    const bool parameter = isEchoed(code) || code == wire(ConsoleCode::RtaState);
    const bool pcOnly = code == wire(ConsoleCode::FxBlockType) || code == wire(ConsoleCode::FxPreset)
        || code == wire(ConsoleCode::FxPresetStore) || code == wire(ConsoleCode::AuxPan);
    if (!parameter && !pcOnly)
        return {}; // not a code of the console
    if (!linked)
        return refuse(&count.offline);
    if (parameter) {
        const QByteArray echo = applyParameter(p, fromPc);
        if (echo.isEmpty() || !opts.echo)
            return {};
        return {echo};
    }
    if (!applyPcOnly(p))
        return {};
    if (code == wire(ConsoleCode::FxPreset))
        return {fxReport(quint8(p.at(1)), 0)};
    return {};
}

QByteArray ConsoleModel::applyParameter(const QByteArray& p, bool fromPc)
{
    const int code = quint8(p.at(0));
    if (code == wire(ConsoleCode::RtaState)) {
        if (p.size() != 2) {
            ++count.wrongLength;
            return {};
        }
        st.rtaState = quint8(p.at(1));
        return bytes({code, st.rtaState});
    }
    const bool clearGroup = code == wire(ConsoleCode::DcaMember) && p.size() >= 3 && quint8(p.at(2)) == AllMembers;
    const int index = indexBytes(code);
    const int size = clearGroup ? 3 : 2 + index + valueBytes(code);
    if (p.size() != size) {
        ++count.wrongLength;
        return {};
    }
    const int ch = quint8(p.at(1));
    if (clearGroup) {
        if (!isDca(ch)) {
            ++count.invalid;
            return {};
        }
        DcaGroupData& d = st.dca[ch - State::FirstGroup];
        std::fill(std::begin(d.member), std::end(d.member), quint8(0));
        return p.left(3);
    }
    const int i0 = index > 0 ? quint8(p.at(2)) : 0;
    const int i1 = index > 1 ? quint8(p.at(3)) : 0;
    QVector<Field> fields;
    if (!fieldsOf(st, code, ch, i0, i1, &fields)) {
        ++count.invalid;
        return {};
    }
    // The values in wire order.
    QVector<int> values;
    int at = 2 + index;
    for (const Field& f : fields) {
        int v = quint8(p.at(at++));
        if (f.wide)
            v = (v << 8) | quint8(p.at(at++));
        values << v;
    }
    for (int k = 0; k < fields.size(); ++k)
        fields.at(k).set(values.at(k));
    const int partner = isShared(code) ? st.partnerOf(ch) : -1;
    QVector<Field> mirrored;
    if (partner >= 0 && fieldsOf(st, code, partner, i0, i1, &mirrored))
        for (int k = 0; k < mirrored.size(); ++k)
            mirrored.at(k).set(values.at(k));
    // The PC names one member of a linked pair: the partner joins or leaves the
    // group with it. A change made on the console is exactly what its echo says.
    const int memberPartner = fromPc && code == wire(ConsoleCode::DcaMember) ? st.partnerOf(i0) : -1;
    if (memberPartner >= 0)
        st.dca[ch - State::FirstGroup].member[memberPartner] = quint8(values.first());
    // The echo as stored.
    QByteArray echo = p.left(2 + index);
    for (const Field& f : fields) {
        const int v = f.get();
        if (f.wide)
            echo.append(char((v >> 8) & 0xff));
        echo.append(char(v & 0xff));
    }
    return echo;
}

bool ConsoleModel::applyPcOnly(const QByteArray& p)
{
    const int code = quint8(p.at(0));
    int size = 0;
    switch (code) {
    case wire(ConsoleCode::FxBlockType):
    case wire(ConsoleCode::AuxPan):
        size = 4;
        break;
    case wire(ConsoleCode::FxPreset):
    case wire(ConsoleCode::FxPresetStore):
        size = 3;
        break;
    default:
        return false;
    }
    if (p.size() != size) {
        ++count.wrongLength;
        return false;
    }
    const int ch = quint8(p.at(1));
    const int v = quint8(p.at(2));
    if (code == wire(ConsoleCode::FxPreset) || code == wire(ConsoleCode::FxPresetStore)) {
        const bool store = code == wire(ConsoleCode::FxPresetStore);
        if (!isFx(ch) || v < (store ? FactoryPresets + 1 : 1) || v > PresetCount) {
            ++count.invalid;
            return false;
        }
        FxChannelData& r = st.fx[ch - State::FirstFx];
        const auto body = [&r](auto& w) { ConsoleLayout::fxSection(w, r, false); };
        if (store) {
            userPresets[ch - State::FirstFx][v - FactoryPresets - 1] = ConsoleLayout::write(body);
        } else {
            ConsoleLayout::applyExact(presetBody(ch - State::FirstFx, v), 0, body);
            r.presetNumber = quint8(v);
        }
        return true;
    }
    QVector<Field> fields;
    if (!fieldsOf(st, code, ch, v, 0, &fields)) {
        ++count.invalid;
        return false;
    }
    fields.first().set(quint8(p.at(3)));
    return true;
}

QByteArray ConsoleModel::presetBody(int fx, int number) const
{
    return number <= FactoryPresets ? factoryBody(number) : userPresets[fx].value(number - FactoryPresets - 1);
}

QList<QByteArray> ConsoleModel::handleSystem(const QByteArray& p)
{
    const int code = quint8(p.at(0));
    const int b1 = p.size() >= 2 ? quint8(p.at(1)) : -1;
    const int b2 = p.size() >= 3 ? quint8(p.at(2)) : -1;
    const int link = wire(ConsoleCode::LinkStatus);
    switch (code) {
    case wire(ConsoleCode::LinkRequest):
        if (p.size() != 2)
            return refuse(&count.wrongLength);
        if (b1 == 0x7f) {
            if (opts.stall == StallConnect)
                return {};
            linked = !opts.refuseLink;
            dumpRequests = 0;
            return {bytes({link, 0xf0, opts.refuseLink ? 0x7e : 0x7f})};
        }
        if (b1 == 0) {
            statusOn = false;
            linked = false;
        }
        return {};
    case wire(ConsoleCode::StatusPoll):
        if (b1 == 0x7f)
            statusOn = true;
        return {};
    case wire(ConsoleCode::Ping):
        if (b1 == wire(ConsoleCode::Identify) && p.size() == 2) {
            if (opts.stall == StallIdentity)
                return {};
            return {QByteArray(1, char(wire(ConsoleCode::Identify))) + opts.identity};
        }
        if (b1 == wire(ConsoleCode::DataBlock) && b2 == wire(ConsoleBlock::End) && p.size() == 3)
            return dumpRequest();
        if (b1 == wire(ConsoleCode::DataBlock) && b2 == wire(ConsoleBlock::Fx) && p.size() == 5 && quint8(p.at(4)) == 0
            && isFx(quint8(p.at(3))))
            return {fxReport(quint8(p.at(3)), 0)};
        return {};
    case wire(ConsoleCode::Identify):
        // The PC's answer to the console's ping: F7 0C k.
        if (p.size() == 3 && b1 == 0x0c)
            pcIdentity = b2;
        return {};
    case wire(ConsoleCode::Heartbeat):
        return {};
    default:
        break;
    }
    // Everything else changes the console: only while the link is up.
    if (!linked)
        return refuse(&count.offline);
    switch (code) {
    case wire(ConsoleCode::DataBlock):
        return handleDataBlock(p);
    case wire(ConsoleCode::UserMode): {
        if (p.size() != 3)
            return refuse(&count.wrongLength);
        if (b2 < 1 || b2 > SceneCount || b1 > 1)
            return refuse(&count.invalid);
        if (b1 == 0) {
            scenes.at(size_t(b2 - 1)) = st;
            return {};
        }
        // A scene holds the records and the link mode; the player settings stay.
        ConsoleState recalled = scenes.at(size_t(b2 - 1));
        recalled.mp3PlayMode = st.mp3PlayMode;
        recalled.mp3Enabled = st.mp3Enabled;
        recalled.rtaState = st.rtaState;
        for (int ch = 0; ch < State::Inputs; ++ch) {
            recalled.input[ch].levelL = st.input[ch].levelL;
            recalled.input[ch].levelR = st.input[ch].levelR;
        }
        st = recalled;
        st.userMode = b2;
        return {bytes({code, 1, b2}) + stateDump()};
    }
    case wire(ConsoleCode::CopyResult):
        return handleCopy(p);
    case wire(ConsoleCode::StereoLink):
        return handleStereoLink(p);
    case wire(ConsoleCode::LinkMode):
        if (p.size() != 2)
            return refuse(&count.wrongLength);
        if (b1 != 0 && b1 != 1)
            return refuse(&count.invalid);
        st.linkMode = b1;
        clearLinks();
        return opts.echo ? QList<QByteArray>{bytes({code, st.linkMode})} : QList<QByteArray>{};
    case wire(ConsoleCode::EqReset):
        if (p.size() != 2)
            return refuse(&count.wrongLength);
        if (!eqReset(b1))
            return refuse(&count.invalid);
        return opts.echo ? QList<QByteArray>{p} : QList<QByteArray>{};
    case wire(ConsoleCode::Mp3):
        if (b1 >= 0 && b1 <= 3 && p.size() == 2) {
            mp3Command(b1);
            return {};
        }
        if (b1 == 4 && p.size() == 3) {
            if (b2 < 1 || b2 > 3)
                return refuse(&count.invalid);
            st.mp3PlayMode = b2;
            return opts.echo ? QList<QByteArray>{bytes({code, 4, st.mp3PlayMode})} : QList<QByteArray>{};
        }
        return refuse(&count.wrongLength);
    default:
        return {};
    }
}

QList<QByteArray> ConsoleModel::dumpRequest()
{
    if (opts.stall == StallDump)
        return {};
    const int link = wire(ConsoleCode::LinkStatus);
    ++dumpRequests;
    if (opts.updateFails)
        return {bytes({link, wire(ConsoleCode::DataBlock), 0x7e})};
    // The DSP is still starting on the first request: the PC asks again once it is ready.
    if (opts.dspStart && dumpRequests == 1)
        return {bytes({link, 0, 0}), bytes({link, 0, 0x7f})};
    QList<QByteArray> out = dumpSequence();
    if (opts.fxDuringDump && dumpRequests <= (opts.dspStart ? 2 : 1))
        out.insert(out.size() - 1, fxReport(State::FirstFx, 0));
    return out;
}

QList<QByteArray> ConsoleModel::handleDataBlock(const QByteArray& p)
{
    if (p.size() < 2)
        return refuse(&count.wrongLength);
    const int id = quint8(p.at(1));
    if (id == wire(ConsoleBlock::End))
        return handleUpload(p);
    if (p.size() < 4 || quint8(p.at(3)) != 0)
        return refuse(&count.invalid);
    const int ch = quint8(p.at(2));
    const QByteArray reply = p.left(4);
    if (id == wire(ConsoleBlock::Eq)) {
        bool ok = false;
        QByteArray block;
        if (isInput(ch) || isFx(ch)) {
            const auto walk = [this, ch](auto& v) {
                if (isFx(ch))
                    ConsoleLayout::eqBlockShelved(v, st.fx[ch - State::FirstFx]);
                else
                    ConsoleLayout::eqBlockShelved(v, st.input[ch]);
            };
            ok = ConsoleLayout::applyExact(p, 4, walk);
            block = ConsoleLayout::write(walk);
        } else if (isOutput(ch)) {
            OutputChannelData& r = st.output[ch - State::FirstOutput];
            ok = ConsoleLayout::applyExact(p, 4, [&r](auto& v) { ConsoleLayout::eqBlockOutput(v, r, 15); });
            block = ConsoleLayout::write([&r](auto& v) { ConsoleLayout::eqBlockOutput(v, r, 5); });
        } else {
            return refuse(&count.invalid);
        }
        if (!ok)
            return refuse(&count.wrongLength);
        return {reply + block};
    }
    if (id == wire(ConsoleBlock::Fx)) {
        if (!isFx(ch) || p.size() < 5 || quint8(p.at(4)) != 0xff)
            return refuse(&count.invalid);
        FxChannelData& r = st.fx[ch - State::FirstFx];
        if (!ConsoleLayout::applyExact(p, 5, [&r](auto& v) { ConsoleLayout::fxSection(v, r, false); }))
            return refuse(&count.wrongLength);
        return {fxReport(ch, 0)};
    }
    return refuse(&count.invalid);
}

QList<QByteArray> ConsoleModel::handleUpload(const QByteArray& p)
{
    ConsoleState next = st;
    next.extras = true;
    const int full = ConsoleLayout::measure([&next](auto& v) { ConsoleLayout::stateImage(v, next); });
    if (p.size() - 2 != full) {
        next.extras = false;
        if (!opts.shortUpload || p.size() - 2 != ConsoleLayout::measure([&next](auto& v) { ConsoleLayout::stateImage(v, next); })) {
            EMU_DEBUG << "whole-state image refused, size" << p.size() - 2;
            return refuse(&count.wrongLength);
        }
    }
    if (!opts.uploadLinksOnly) {
        ConsoleLayout::applyExact(p, 2, [&next](auto& v) { ConsoleLayout::stateImage(v, next); });
        next.extras = st.extras;
        st = next;
    }
    clearLinks();
    if (!opts.dumpAfterUpload)
        return {};
    return {p.left(2) + stateDump()};
}

QList<QByteArray> ConsoleModel::handleCopy(const QByteArray& p)
{
    if (p.size() < 2)
        return refuse(&count.wrongLength);
    const int src = quint8(p.at(1));
    const bool inputSource = src < 12;
    const bool outputSource = isAux(src);
    if (!inputSource && !outputSource)
        return refuse(&count.invalid);
    for (int i = 2; i < p.size(); ++i) {
        const int t = quint8(p.at(i));
        if (inputSource && isInput(t)) {
            // The target keeps its strip: mute, PFL, fader and link.
            InputChannelData& dst = st.input[t];
            const InputChannelData keep = dst;
            dst = st.input[src];
            dst.mute = keep.mute;
            dst.pfl = keep.pfl;
            dst.fader = keep.fader;
            dst.linkPartner = keep.linkPartner;
            dst.levelL = keep.levelL;
            dst.levelR = keep.levelR;
            const int partner = st.partnerOf(t);
            if (partner >= 0)
                copyToPartner(t, partner);
        } else if (outputSource && isAux(t)) {
            OutputChannelData& dst = st.output[t - State::FirstOutput];
            const OutputChannelData keep = dst;
            dst = st.output[src - State::FirstOutput];
            dst.mute = keep.mute;
            dst.pfl = keep.pfl;
            dst.fader = keep.fader;
            dst.levelL = keep.levelL;
            dst.levelR = keep.levelR;
        }
    }
    // The confirmation names the targets as requested.
    return {p};
}

// Copy into a stereo-link partner: it keeps its delay, pan, main assignment and link.
void ConsoleModel::copyToPartner(int from, int to)
{
    InputChannelData& dst = st.input[to];
    const InputChannelData keep = dst;
    dst = st.input[from];
    dst.delay = keep.delay;
    dst.pan = keep.pan;
    dst.assignL = keep.assignL;
    dst.assignR = keep.assignR;
    dst.linkPartner = keep.linkPartner;
    dst.levelL = keep.levelL;
    dst.levelR = keep.levelR;
}

void ConsoleModel::clearLinks()
{
    for (int ch = 0; ch < 12; ++ch)
        st.input[ch].linkPartner = NoPartner;
}

QList<QByteArray> ConsoleModel::handleStereoLink(const QByteArray& p)
{
    if (p.size() != 3)
        return refuse(&count.wrongLength);
    const int ch = quint8(p.at(1));
    const int partner = quint8(p.at(2));
    const int pair = st.pairOf(ch);
    if (pair < 0 || (partner != NoPartner && partner != pair))
        return refuse(&count.invalid);
    const int old = st.partnerOf(ch);
    if (partner == NoPartner) {
        st.input[ch].linkPartner = NoPartner;
        if (old >= 0) {
            st.input[old].linkPartner = NoPartner;
            copyToPartner(ch, old);
        }
    } else if (old != partner) {
        if (old >= 0)
            st.input[old].linkPartner = NoPartner;
        const int theirs = st.partnerOf(partner);
        if (theirs >= 0)
            st.input[theirs].linkPartner = NoPartner;
        st.input[ch].linkPartner = partner;
        st.input[partner].linkPartner = ch;
        copyToPartner(ch, partner);
    }
    if (!opts.echo)
        return {};
    return {bytes({wire(ConsoleCode::StereoLink), ch, st.input[ch].linkPartner})};
}

bool ConsoleModel::eqReset(int ch)
{
    const auto reset = [](auto& r, int bands) { ConsoleState::eqDefaults(r.eqGain, r.eqQ, r.eqFreq, bands); };
    if (isInput(ch)) {
        reset(st.input[ch], 5);
        const int partner = st.partnerOf(ch);
        if (partner >= 0)
            reset(st.input[partner], 5);
        return true;
    }
    if (isFx(ch)) {
        reset(st.fx[ch - State::FirstFx], 5);
        return true;
    }
    if (isOutput(ch)) {
        reset(st.output[ch - State::FirstOutput], 15);
        return true;
    }
    return false;
}

QByteArray ConsoleModel::stateDump() const
{
    return ConsoleLayout::dumpOf(st);
}

QByteArray ConsoleModel::stateImage() const
{
    return ConsoleLayout::imageOf(st);
}

QByteArray ConsoleModel::records() const
{
    return st.records();
}

QList<QByteArray> ConsoleModel::dumpSequence() const
{
    ConsoleState s = st;
    const int block = wire(ConsoleCode::DataBlock);
    QList<QByteArray> out;
    QByteArray levels = bytes({block, wire(ConsoleBlock::Levels), 0});
    levels += ConsoleLayout::write([&s](auto& v) {
        ConsoleLayout::channelRow(v, s, 22, [](auto& w, InputChannelData& r) { w.u8(r.fader); },
                                  [](auto& w, FxChannelData& r) { w.u8(r.fader); },
                                  [](auto& w, OutputChannelData& r) { w.u8(r.fader); });
    });
    for (const DcaGroupData& d : s.dca)
        levels.append(char(d.level));
    out << levels;
    for (int k = 0; k < 2; ++k) {
        QByteArray row = bytes({block, wire(ConsoleBlock::FxSend), k});
        for (int ch = 0; ch < 12; ++ch)
            row.append(char(s.input[ch].fxSend[k] & 0xff));
        out << row;
    }
    for (int k = 0; k < 4; ++k) {
        QByteArray row = bytes({block, wire(ConsoleBlock::AuxSendLevel), k});
        row += ConsoleLayout::write([&s, k](auto& v) {
            ConsoleLayout::channelRow(v, s, 17, [k](auto& w, InputChannelData& r) { w.u8(r.auxSendLevel[k]); },
                                      [k](auto& w, FxChannelData& r) { w.u8(r.auxSendLevel[k]); },
                                      [](auto&, OutputChannelData&) {});
        });
        out << row;
    }
    QByteArray end = bytes({block, wire(ConsoleBlock::End)}) + stateDump();
    if (opts.shortDump)
        end.truncate(2 + (end.size() - 2) / 2);
    out << end;
    return out;
}

QByteArray ConsoleModel::fxReport(int ch, int part) const
{
    if (!isFx(ch) || part < 0 || part > 5)
        return {};
    FxChannelData r = st.fx[ch - State::FirstFx];
    const QByteArray head = bytes({wire(ConsoleCode::DataBlock), wire(ConsoleBlock::Fx), ch, part});
    if (part == 0)
        return head + ConsoleLayout::write([&r](auto& v) { ConsoleLayout::fxSection(v, r, true); });
    return head + ConsoleLayout::write([&r, part](auto& v) { ConsoleLayout::fxBlockPart(v, r, part - 1); });
}

QByteArray ConsoleModel::eqGainsReport(int ch) const
{
    ConsoleState s = st;
    const QByteArray head = bytes({wire(ConsoleCode::DataBlock), wire(ConsoleBlock::Eq), ch, 1});
    if (isInput(ch))
        return head + ConsoleLayout::write([&s, ch](auto& v) { ConsoleLayout::eqGains(v, s.input[ch], 5); });
    if (isFx(ch))
        return head + ConsoleLayout::write([&s, ch](auto& v) { ConsoleLayout::eqGains(v, s.fx[ch - State::FirstFx], 5); });
    if (isOutput(ch))
        return head + ConsoleLayout::write([&s, ch](auto& v) { ConsoleLayout::eqGains(v, s.output[ch - State::FirstOutput], 15); });
    return {};
}

const ConsoleState& ConsoleModel::scene(int n) const
{
    return scenes.at(size_t(qBound(1, n, int(SceneCount)) - 1));
}

// ---- meters and player ----

QByteArray ConsoleModel::statusBlock() const
{
    QByteArray b = bytes({wire(ConsoleCode::DataBlock), wire(ConsoleBlock::Status)});
    const auto level = [&b](int v) { b.append(char(qBound(0, v, 255))); };
    for (const InputChannelData& r : st.input)
        level(r.levelL);
    for (const FxChannelData& r : st.fx)
        level(r.levelL);
    for (const OutputChannelData& r : st.output)
        level(r.levelL);
    level(mainLevelL);
    for (int ch = 12; ch < State::Inputs; ++ch)
        level(st.input[ch].levelR);
    for (const FxChannelData& r : st.fx)
        level(r.levelR);
    for (int out = 2; out < State::Outputs; ++out)
        level(st.output[out].levelR);
    level(mainLevelR);

    const auto be16 = [&b](int v) {
        v = qBound(0, v, 0xffff);
        b.append(char(v >> 8));
        b.append(char(v & 0xff));
    };
    b.append(char(opts.mp3Present ? 1 : 0));
    b.append(char(player.status));
    be16(player.files.size());
    be16(player.current);
    be16(player.time);
    if (player.status != Recording)
        be16(trackLength(player.current));
    QByteArray name = player.status == Recording
        ? QStringLiteral("REC%1.mp3").arg(player.recordings + 1, 3, 10, QLatin1Char('0')).toUtf8()
        : player.files.value(player.current - 1).toUtf8();
    if (name.size() > 255)
        name.truncate(255);
    b.append(char(name.size()));
    b.append(name);
    return b;
}

void ConsoleModel::updateMeters()
{
    ++meterStep;
    const double t = meterStep * 0.3;
    const auto wave = [t](int i, double speed) { return int(20 + 90 * (0.5 + 0.5 * std::sin(t * speed + i * 1.7))); };
    for (int ch = 0; ch < State::Inputs; ++ch) {
        // Input meters show the signal before the mute.
        st.input[ch].levelL = wave(ch, 1.0);
        st.input[ch].levelR = ch >= 12 ? wave(ch + 20, 1.1) : 0;
    }
    for (int fx = 0; fx < State::Engines; ++fx) {
        FxChannelData& r = st.fx[fx];
        r.levelL = r.mute == On ? 0 : wave(fx + 15, 0.7);
        r.levelR = r.mute == On ? 0 : wave(fx + 35, 0.75);
    }
    for (int out = 0; out < State::Outputs; ++out) {
        OutputChannelData& r = st.output[out];
        r.levelL = r.mute == On ? 0 : wave(out + 40, 0.8);
        r.levelR = r.mute == On || out < 2 ? 0 : wave(out + 60, 0.85);
    }
    mainLevelL = st.output[4].levelL;
    mainLevelR = st.output[4].levelR;
}

int ConsoleModel::trackLength(int track) const
{
    return 120 + (track * 47) % 150;
}

void ConsoleModel::mp3Command(int button)
{
    if (!opts.mp3Present)
        return;
    const auto finishRecording = [this] {
        ++player.recordings;
        player.files.append(QStringLiteral("REC%1.mp3").arg(player.recordings, 3, 10, QLatin1Char('0')));
        player.status = Stopped;
        player.time = 0;
    };
    switch (button) {
    case 0: // previous
    case 1: // next
        if (player.status != Recording)
            nextTrack(button == 0 ? -1 : 1);
        break;
    case 2: // play / pause
        if (player.status == Playing)
            player.status = Paused;
        else if (player.status == Recording)
            finishRecording();
        else
            player.status = Playing;
        break;
    case 3: // record on / off
        if (player.status == Recording) {
            finishRecording();
        } else {
            player.status = Recording;
            player.time = 0;
            player.elapsedMs = 0;
        }
        break;
    default:
        break;
    }
}

void ConsoleModel::nextTrack(int step)
{
    const int count = player.files.size();
    if (count == 0)
        return;
    if (step > 0 && st.mp3PlayMode == 3)
        player.current = 1 + int(rng.bounded(count));
    else
        player.current = ((player.current - 1 + step) % count + count) % count + 1;
    player.time = 0;
    player.elapsedMs = 0;
}

void ConsoleModel::advance(int ms)
{
    if (player.status != Playing && player.status != Recording)
        return;
    player.elapsedMs += ms;
    while (player.elapsedMs >= 1000) {
        player.elapsedMs -= 1000;
        if (player.time < 0xffff)
            ++player.time;
        if (player.status != Playing || player.time < trackLength(player.current))
            continue;
        // End of the song, by play mode: repeat one, random, or in order up to the last.
        if (st.mp3PlayMode == 2) {
            player.time = 0;
        } else if (st.mp3PlayMode == 3 || player.current < player.files.size()) {
            nextTrack(1);
        } else {
            player.status = Stopped;
            player.current = 1;
            player.time = 0;
        }
    }
}

// ---- console-side changes ----

QByteArray ConsoleModel::makeEcho(int code, int channel, int index, const QList<int>& values, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    int need = 1;
    switch (code) {
    case wire(ConsoleCode::EqBand): need = 3; break;
    case wire(ConsoleCode::Compressor):
    case wire(ConsoleCode::Gate): need = 4; break;
    case wire(ConsoleCode::FxBlockParam): need = 2; break;
    default: break;
    }
    if (values.size() < need)
        return fail(QStringLiteral("needs %1 value(s)").arg(need));
    for (int i = 0; i < values.size(); ++i) {
        const bool freq = (code == wire(ConsoleCode::EqBand) && i == 2) || code == wire(ConsoleCode::HpfFreq)
            || code == wire(ConsoleCode::LpfFreq);
        if (values.at(i) < 0 || values.at(i) > (freq ? 0xffff : 0xff))
            return fail(QStringLiteral("value out of range"));
    }
    if (channel < 0 || channel > 0xff || index < 0 || index > 0xff)
        return fail(QStringLiteral("channel or index out of range"));

    QByteArray p = bytes({code, channel});
    const int v = values.first();
    switch (code) {
    case wire(ConsoleCode::RtaState):
        st.rtaState = v;
        return bytes({code, v});
    case wire(ConsoleCode::DcaMember):
        if (index == AllMembers)
            p += char(index);
        else
            p += bytes({index, v});
        break;
    case wire(ConsoleCode::HpfFreq):
    case wire(ConsoleCode::LpfFreq):
        p += bytes({v >> 8, v});
        break;
    case wire(ConsoleCode::EqBand):
        p += bytes({index, v, values.at(1), values.at(2) >> 8, values.at(2)});
        break;
    case wire(ConsoleCode::Compressor):
    case wire(ConsoleCode::Gate):
        p += bytes({v, values.at(1), values.at(2), values.at(3)});
        break;
    case wire(ConsoleCode::FxBlockParam):
        p += bytes({index, v, values.at(1)});
        break;
    case wire(ConsoleCode::Delay):
    case wire(ConsoleCode::EqShelf):
    case wire(ConsoleCode::FxSend):
    case wire(ConsoleCode::BusAssign):
    case wire(ConsoleCode::Param19):
    case wire(ConsoleCode::AuxSendLevel):
    case wire(ConsoleCode::AuxSendTap):
    case wire(ConsoleCode::FxBlockSwitch):
    case wire(ConsoleCode::FbSend):
    case wire(ConsoleCode::FbBandSwitch):
        p += bytes({index, v});
        break;
    default:
        p += char(v);
        break;
    }
    if (!isEchoed(code))
        return fail(QStringLiteral("not a parameter code"));
    const QByteArray echo = applyParameter(p, false);
    if (echo.isEmpty())
        return fail(QStringLiteral("not a parameter of that channel"));
    return echo;
}

QByteArray ConsoleModel::randomEcho()
{
    enum Kind { In = 1, In12 = 2, Fx = 4, Out = 8, Aux = 16, Main = 32, Fb = 64, Dca = 128 };
    struct Pick
    {
        int code;
        int kinds;
        int subs;  // sub-index range, 0 none
        int range; // values 0..range-1; 2 means off / on
    };
    static const Pick picks[] = {
        {ConsoleCode::Fader, In | Fx | Out, 0, 256},
        {ConsoleCode::Mute, In | Fx | Out | Dca, 0, 2},
        {ConsoleCode::Pfl, In | Fx | Out, 0, 2},
        {ConsoleCode::HpfFreq, In | Fx | Out, 0, 0},
        {ConsoleCode::LpfFreq, In | Fx | Out, 0, 0},
        {ConsoleCode::HpfType, In | Fx | Out, 0, 10},
        {ConsoleCode::LpfType, In | Fx | Out, 0, 10},
        {ConsoleCode::EqSwitch, In | Fx | Out, 0, 2},
        {ConsoleCode::EqBand, In | Fx | Out | Fb, 5, 0},
        {ConsoleCode::CompSwitch, In | Out, 0, 2},
        {ConsoleCode::Compressor, In | Out, 0, 128},
        {ConsoleCode::GateSwitch, In, 0, 2},
        {ConsoleCode::Gate, In, 0, 128},
        {ConsoleCode::Delay, In | Out, 2, 128},
        {ConsoleCode::EqShelf, In | Fx, 2, 2},
        {ConsoleCode::Pan, In | Main, 0, 201},
        {ConsoleCode::FxSend, In, 2, 128},
        {ConsoleCode::BusAssign, In | Aux | Fb, 2, 2},
        {ConsoleCode::AuxSendLevel, In | Fx, 4, 128},
        {ConsoleCode::AuxSendTap, In, 4, 2},
        {ConsoleCode::Phantom, In, 0, 2},
        {ConsoleCode::Feedback, In12, 0, 3},
        {ConsoleCode::Phase, In12 | Out, 0, 2},
        {ConsoleCode::Gain, In, 0, 128},
        {ConsoleCode::FxBlockSwitch, Fx, 5, 2},
        {ConsoleCode::FxBlockParam, Fx, 5, 128},
        {ConsoleCode::FbSend, In12, 2, 2},
        {ConsoleCode::FbBandSwitch, Fb, 7, 2},
        {ConsoleCode::DcaMember, Dca, 22, 2},
        {ConsoleCode::Pad, In, 0, 2},
    };
    const Pick& pick = picks[rng.bounded(int(sizeof picks / sizeof picks[0]))];
    QVector<int> channels;
    const auto add = [&channels](int from, int to) {
        for (int c = from; c <= to; ++c)
            channels.append(c);
    };
    if (pick.kinds & In)
        add(0, 14);
    if (pick.kinds & In12)
        add(0, 11);
    if (pick.kinds & Fx)
        add(15, 16);
    if (pick.kinds & Out)
        add(17, 21);
    if (pick.kinds & Aux)
        add(17, 20);
    if (pick.kinds & Main)
        add(21, 21);
    if (pick.kinds & Fb)
        add(35, 36);
    if (pick.kinds & Dca)
        add(37, 42);
    const int ch = channels.at(rng.bounded(channels.size()));
    const int code = wire(pick.code);
    int sub = pick.subs ? int(rng.bounded(pick.subs)) : 0;
    if (code == wire(ConsoleCode::EqBand))
        sub = int(rng.bounded(isOutput(ch) ? 15 : isUnit(ch) ? 6 : 5));
    if ((code == wire(ConsoleCode::Delay) && isInput(ch)) || (code == wire(ConsoleCode::BusAssign) && !isInput(ch) && !isOutput(ch)))
        sub = 0;
    const auto value = [this, &pick]() {
        return pick.range == 2 ? (rng.bounded(2) ? On : 0) : int(rng.bounded(pick.range));
    };
    const auto freq = [this]() { return 20 + int(rng.bounded(19981)); };
    QList<int> values;
    switch (code) {
    case wire(ConsoleCode::HpfFreq):
    case wire(ConsoleCode::LpfFreq):
        values << freq();
        break;
    case wire(ConsoleCode::EqBand):
        values << int(rng.bounded(241)) << 1 + int(rng.bounded(100)) << freq();
        break;
    case wire(ConsoleCode::Compressor):
    case wire(ConsoleCode::Gate):
        values << value() << value() << value() << value();
        break;
    case wire(ConsoleCode::FxBlockParam): {
        int size = 0;
        ConsoleState::fxBlock(st.fx[ch - State::FirstFx], sub, &size);
        values << 1 + int(rng.bounded(size - 1)) << value();
        break;
    }
    default:
        values << value();
        break;
    }
    return makeEcho(code, ch, sub, values, nullptr);
}
