#include "consolemodel.h"

#include "alldata.h"
#include "consoleframing.h"
#include "consolelayout.h"
#include "protocol.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace {

template <class E> constexpr int wire(E e) { return int(e); }

const int On = 127;
const int NoPartner = AllData::NoPartner;
const int AllMembers = 100; // DCA member byte that clears the group

bool isInput(int ch) { return ch >= 0 && ch < AllData::FirstFx; }
bool isFx(int ch) { return ch == AllData::FirstFx || ch == AllData::FirstFx + 1; }
bool isOutput(int ch) { return ch >= AllData::FirstOutput && ch <= AllData::MainChannel; }
bool isFeedback(int ch) { return ch == AllData::FirstFeedback || ch == AllData::FirstFeedback + 1; }
bool isDca(int ch) { return ch >= AllData::FirstDca && ch < AllData::FirstDca + AllData::DcaCount; }

FxChannelData& fxOf(int ch) { return AllData::fxData[ch - AllData::FirstFx]; }
OutputChannelData& outOf(int ch) { return AllData::outputData[ch - AllData::FirstOutput]; }
FeedbackUnitData& fbOf(int ch) { return AllData::feedbackData[ch - AllData::FirstFeedback]; }
DcaGroupData& dcaOf(int ch) { return AllData::dcaData[ch - AllData::FirstDca]; }

// Each applies f to the channel's record when the channel is of that kind.
// Inputs optionally take the stereo-link partner along.
template <class F> bool onInput(int ch, bool withPartner, F f)
{
    if (!isInput(ch))
        return false;
    f(AllData::inputData[ch]);
    const int partner = withPartner ? AllData::linkPartnerOf(ch) : -1;
    if (partner >= 0)
        f(AllData::inputData[partner]);
    return true;
}
template <class F> bool onFx(int ch, F f)
{
    if (!isFx(ch))
        return false;
    f(fxOf(ch));
    return true;
}
template <class F> bool onOutput(int ch, F f)
{
    if (!isOutput(ch))
        return false;
    f(outOf(ch));
    return true;
}

// Copy of a whole input record into a copy target: the target keeps its strip.
void copyToTarget(int from, int to)
{
    InputChannelData& dst = AllData::inputData[to];
    const InputChannelData keep = dst;
    dst = AllData::inputData[from];
    dst.mute = keep.mute;
    dst.pfl = keep.pfl;
    dst.fader = keep.fader;
    dst.linkPartner = keep.linkPartner;
}

// Copy into a stereo-link partner: it keeps its delay, pan and main assignment.
void copyToPartner(int from, int to)
{
    InputChannelData& dst = AllData::inputData[to];
    const InputChannelData keep = dst;
    dst = AllData::inputData[from];
    dst.delay = keep.delay;
    dst.pan = keep.pan;
    dst.assignL = keep.assignL;
    dst.assignR = keep.assignR;
    dst.linkPartner = keep.linkPartner;
}

void clearLinks()
{
    for (int ch = 0; ch < 12; ++ch)
        AllData::inputData[ch].linkPartner = NoPartner;
}

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v & 0xff));
    return b;
}

// Effect blocks of factory preset n (1-20): a fixed pattern per preset.
QByteArray factoryBody(int n)
{
    QByteArray body;
    const int blockTypes[5] = {0, 0, 0, (n - 1) % 4, (n - 1) % 6};
    for (int t : blockTypes)
        body.append(char(t));
    const int sizes[5] = {5, 9, 6, 12, 9};
    for (int b = 0; b < 5; ++b)
        for (int k = 0; k < sizes[b]; ++k)
            body.append(char(k == 0 ? (b >= 3 ? On : 0) : (n * 7 + b * 13 + k * 5) % 128));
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
    AllData::mp3Enabled = opts.mp3Present ? 1 : 0;
}

void ConsoleModel::reset()
{
    AllData::loadDefaults();
    for (DcaGroupData& d : AllData::dcaData)
        d = DcaGroupData();
    DeviceState::deviceId = QByteArray("\x12\x16", 2);
    AllData::userMode = 1;
    AllData::footSwitch = 1;
    AllData::mp3PlayMode = 1;
    AllData::linkMode = 0;
    AllData::rtaState = 0;
    AllData::mp3Enabled = opts.mp3Present ? 1 : 0;
    scenes = QVector<QByteArray>(SceneCount, stateImage());
    for (QVector<QByteArray>& presets : userPresets) {
        presets.clear();
        for (int n = 1; n <= PresetCount - FactoryPresets; ++n)
            presets.append(factoryBody(n));
    }
    player = Player();
    for (const char* name : TrackNames)
        player.files.append(QString::fromUtf8(name));
    statusOn = false;
    meterStep = 0;
    mainLevelL = mainLevelR = 0;
}

void ConsoleModel::randomize(quint32 seed)
{
    QRandomGenerator gen(seed);
    Randomizer r(gen);
    ConsoleLayout::stateDump(r, true);
    for (InputChannelData& in : AllData::inputData)
        for (qint32& p : in.param19)
            p = int(gen.bounded(256));
    AllData::userMode = 1 + int(gen.bounded(SceneCount));
    AllData::footSwitch = 1 + int(gen.bounded(3));
    AllData::mp3PlayMode = 1 + int(gen.bounded(3));
    AllData::linkMode = int(gen.bounded(2));
    AllData::mp3Enabled = opts.mp3Present ? 1 : 0;
    clearLinks();
    for (int ch = 0; ch < 12; ++ch) {
        const int p = AllData::pairedChannel(ch);
        if (p > ch && gen.bounded(2)) {
            AllData::inputData[ch].linkPartner = p;
            AllData::inputData[p].linkPartner = ch;
        }
    }
    for (int ch = 12; ch < AllData::InputCount; ++ch)
        AllData::inputData[ch].linkPartner = NoPartner;
}

QList<QByteArray> ConsoleModel::handle(const QByteArray& p)
{
    if (p.isEmpty())
        return {};
    const int code = quint8(p.at(0));
    if (code >= wire(DeviceCommand::LinkRequest))
        return handleSystem(p);
    if (applyParameter(p))
        return opts.echo ? QList<QByteArray>{p} : QList<QByteArray>{};
    if (applyPcOnly(p) && code == wire(DeviceCommand::FxPreset))
        return {fxBlockReply(quint8(p.at(1)))};
    return {};
}

bool ConsoleModel::applyParameter(const QByteArray& p)
{
    const int n = p.size();
    if (n < 3)
        return false;
    const auto at = [&p](int i) { return int(quint8(p.at(i))); };
    const int code = at(0);
    const int ch = at(1);
    const int v = at(2);
    const int s = v;                        // sub-index where the row has one
    const int sv = n >= 4 ? at(3) : 0;      // value after a sub-index
    const bool sub = n >= 4;

    switch (code) {
    case wire(DeviceCommand::Fader): {
        const auto set = [v](auto& r) { r.fader = v; };
        if (isDca(ch)) {
            dcaOf(ch).level = quint8(v);
            return true;
        }
        return onInput(ch, true, set) || onFx(ch, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::Mute): {
        const auto set = [v](auto& r) { r.mute = v; };
        if (isDca(ch)) {
            dcaOf(ch).mute = quint8(v);
            return true;
        }
        return onInput(ch, true, set) || onFx(ch, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::Pfl): {
        const auto set = [v](auto& r) { r.pfl = v; };
        return onInput(ch, true, set) || onFx(ch, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::HpfFreq):
    case wire(DeviceCommand::LpfFreq): {
        if (!sub)
            return false;
        const int f = (v << 8) | sv;
        const bool high = code == wire(DeviceCommand::HpfFreq);
        const auto set = [f, high](auto& r) { (high ? r.hpfFreq : r.lpfFreq) = f; };
        return onInput(ch, true, set) || onFx(ch, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::HpfType): {
        const auto set = [v](auto& r) { r.hpfType = v; };
        return onInput(ch, true, set) || onFx(ch, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::LpfType): {
        const auto set = [v](auto& r) { r.lpfType = v; };
        return onInput(ch, true, set) || onFx(ch, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::EqSwitch): {
        const auto set = [v](auto& r) { r.eqSwitch = v; };
        return onInput(ch, true, set) || onFx(ch, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::EqBand): {
        if (n < 7)
            return false;
        const int b = v, gain = at(3), q = at(4), f = (at(5) << 8) | at(6);
        if (isFeedback(ch)) {
            if (b >= 6)
                return false;
            FeedbackUnitData& u = fbOf(ch);
            u.gain[b] = gain;
            u.q[b] = q;
            u.freq[b] = f;
            return true;
        }
        if (b >= (isOutput(ch) ? 15 : 5))
            return false;
        const auto set = [=](auto& r) {
            r.eqGain[b] = gain;
            r.eqQ[b] = q;
            r.eqFreq[b] = f;
        };
        return onInput(ch, true, set) || onFx(ch, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::CompSwitch): {
        const auto set = [v](auto& r) { r.compSwitch = v; };
        return onInput(ch, true, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::Compressor): {
        if (n < 6)
            return false;
        const int t = v, ratio = at(3), a = at(4), rl = at(5);
        const auto set = [=](auto& r) {
            r.compThreshold = t;
            r.compRatio = ratio;
            r.compAttack = a;
            r.compRelease = rl;
        };
        return onInput(ch, true, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::GateSwitch):
        return onInput(ch, true, [v](InputChannelData& r) { r.gateSwitch = v; });
    case wire(DeviceCommand::Gate): {
        if (n < 6)
            return false;
        const int t = v, a = at(3), h = at(4), rl = at(5);
        return onInput(ch, true, [=](InputChannelData& r) {
            r.gateThreshold = t;
            r.gateAttack = a;
            r.gateHold = h;
            r.gateRelease = rl;
        });
    }
    case wire(DeviceCommand::Delay):
        if (!sub)
            return false;
        if (isOutput(ch) && s > 1)
            return false;
        return onInput(ch, false, [sv](InputChannelData& r) { r.delay = sv; })
            || onOutput(ch, [s, sv](OutputChannelData& r) { (s == 0 ? r.delayL : r.delayR) = sv; });
    case wire(DeviceCommand::EqShelf): {
        if (!sub || s > 1)
            return false;
        const auto set = [s, sv](auto& r) { (s == 0 ? r.lowShelf : r.highShelf) = sv; };
        return onInput(ch, true, set) || onFx(ch, set);
    }
    case wire(DeviceCommand::Pan):
        return onInput(ch, false, [v](InputChannelData& r) { r.pan = v; })
            || onOutput(ch, [v](OutputChannelData& r) { r.pan = v; });
    case wire(DeviceCommand::FxSend):
        if (!sub || s > 1)
            return false;
        return onInput(ch, true, [s, sv](InputChannelData& r) { r.fxSend[s] = sv; });
    case wire(DeviceCommand::BusAssign):
    case wire(DeviceCommand::Param19): {
        if (!sub)
            return false;
        const bool param19 = code == wire(DeviceCommand::Param19);
        if (isFeedback(ch)) {
            if (param19 && s >= 4)
                return false;
            (param19 ? fbOf(ch).outAssign[s] : fbOf(ch).mainAssign) = sv;
            return true;
        }
        if (isFx(ch)) {
            fxOf(ch).assign = sv;
            return true;
        }
        if (s > (param19 && isInput(ch) ? 7 : 1))
            return false;
        if (param19)
            return onInput(ch, true, [s, sv](InputChannelData& r) { r.param19[s] = sv; })
                || onOutput(ch, [s, sv](OutputChannelData& r) { (s == 0 ? r.assignL : r.assignR) = sv; });
        const auto set = [s, sv](auto& r) { (s == 0 ? r.assignL : r.assignR) = sv; };
        return onInput(ch, false, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::AuxSendLevel): {
        if (!sub || s >= 4)
            return false;
        if (isFeedback(ch)) {
            fbOf(ch).outAssign[s] = sv;
            return true;
        }
        const auto set = [s, sv](auto& r) { r.auxSendLevel[s] = sv; };
        return onInput(ch, true, set) || onFx(ch, set);
    }
    case wire(DeviceCommand::AuxSendTap):
        if (!sub || s >= (isFx(ch) ? 6 : 4))
            return false;
        return onInput(ch, true, [s, sv](InputChannelData& r) { r.auxSendTap[s] = sv; })
            || onFx(ch, [s, sv](FxChannelData& r) { r.auxSendTap[s] = sv; });
    case wire(DeviceCommand::Phantom):
        return onInput(ch, true, [v](InputChannelData& r) { r.phantom = v; });
    case wire(DeviceCommand::Feedback):
        return onInput(ch, false, [v](InputChannelData& r) { r.feedback = v; })
            || onOutput(ch, [v](OutputChannelData& r) { r.feedback = v; });
    case wire(DeviceCommand::Phase): {
        const auto set = [v](auto& r) { r.phase = v; };
        return onInput(ch, false, set) || onOutput(ch, set);
    }
    case wire(DeviceCommand::Gain):
        return onInput(ch, true, [v](InputChannelData& r) { r.gain = v; });
    case wire(DeviceCommand::Pad):
        return onInput(ch, true, [v](InputChannelData& r) { r.pad = v; });
    case wire(DeviceCommand::FxBlockSwitch):
    case wire(DeviceCommand::FxBlockParam): {
        const bool param = code == wire(DeviceCommand::FxBlockParam);
        if (!isFx(ch) || n < (param ? 5 : 4))
            return false;
        int size = 0;
        quint8* block = AllData::fxBlock(fxOf(ch), s, &size);
        const int k = param ? sv : 0;
        if (!block || k >= size)
            return false;
        block[k] = quint8(param ? at(4) : sv);
        return true;
    }
    case wire(DeviceCommand::FootSwitch):
        if (ch > AllData::FirstFx + 1)
            return false;
        AllData::footSwitch = v;
        return true;
    case wire(DeviceCommand::FbSend):
        if (!sub || s > 1)
            return false;
        return onInput(ch, false, [s, sv](InputChannelData& r) { r.fbSend[s] = sv; });
    case wire(DeviceCommand::FbBandSwitch):
        if (!sub || !isFeedback(ch) || s >= 7)
            return false;
        fbOf(ch).bandSwitch[s] = sv;
        return true;
    case wire(DeviceCommand::DcaMember):
        if (!isDca(ch))
            return false;
        if (s == AllMembers) {
            DcaGroupData& d = dcaOf(ch);
            std::fill(std::begin(d.member), std::end(d.member), quint8(0));
            return true;
        }
        if (!sub || s >= 22)
            return false;
        dcaOf(ch).member[s] = quint8(sv);
        return true;
    default:
        return false;
    }
}

bool ConsoleModel::applyPcOnly(const QByteArray& p)
{
    if (p.size() < 3)
        return false;
    const int code = quint8(p.at(0));
    const int ch = quint8(p.at(1));
    const int v = quint8(p.at(2));
    const int sv = p.size() >= 4 ? quint8(p.at(3)) : -1;
    switch (code) {
    case wire(DeviceCommand::FxBlockType):
        if (!isFx(ch) || v >= 5 || sv < 0)
            return false;
        fxOf(ch).blockType[v] = quint8(sv);
        return true;
    case wire(DeviceCommand::FxPreset): {
        if (!isFx(ch) || v < 1 || v > PresetCount)
            return false;
        QByteArray body;
        presetSection(ch - AllData::FirstFx, v, &body);
        ConsoleLayout::apply(body, 0, [ch](auto& w) { ConsoleLayout::fxSection(w, ch - AllData::FirstFx, false); });
        fxOf(ch).presetNumber = quint8(v);
        return true;
    }
    case wire(DeviceCommand::FxPresetStore):
        if (!isFx(ch) || v <= FactoryPresets || v > PresetCount)
            return false;
        userPresets[ch - AllData::FirstFx][v - FactoryPresets - 1] =
            ConsoleLayout::write([ch](auto& w) { ConsoleLayout::fxSection(w, ch - AllData::FirstFx, false); });
        return true;
    case wire(DeviceCommand::AuxPan):
        if (sv < 0 || v >= 4)
            return false;
        return onInput(ch, false, [v, sv](InputChannelData& r) { r.auxPan[v] = quint8(sv); })
            || onFx(ch, [v, sv](FxChannelData& r) { r.auxPan[v] = quint8(sv); });
    default:
        return false;
    }
}

void ConsoleModel::presetSection(int fx, int number, QByteArray* body) const
{
    *body = number <= FactoryPresets ? factoryBody(number) : userPresets[fx].value(number - FactoryPresets - 1);
}

QList<QByteArray> ConsoleModel::handleSystem(const QByteArray& p)
{
    const int code = quint8(p.at(0));
    const int b1 = p.size() >= 2 ? quint8(p.at(1)) : -1;
    const int b2 = p.size() >= 3 ? quint8(p.at(2)) : -1;
    switch (code) {
    case wire(DeviceCommand::LinkRequest):
        if (b1 == 0x7f) {
            if (opts.stall == StallConnect)
                return {};
            return {bytes({wire(DeviceCommand::LinkStatus), 0xf0, opts.refuseLink ? 0x7e : 0x7f})};
        }
        if (b1 == 0)
            statusOn = false;
        return {};
    case wire(DeviceCommand::DataBlock):
        return handleDataBlock(p);
    case wire(DeviceCommand::UserMode): {
        if (b2 < 1 || b2 > SceneCount)
            return {};
        if (b1 == 0) {
            scenes[b2 - 1] = stateImage();
            return {};
        }
        if (b1 != 1)
            return {};
        applyStateImage(scenes.at(b2 - 1));
        AllData::userMode = b2;
        return {bytes({code, 1, b2}) + stateDump()};
    }
    case wire(DeviceCommand::StatusPoll):
        if (b1 == 0x7f)
            statusOn = true;
        return {};
    case wire(DeviceCommand::CopyResult):
        return handleCopy(p);
    case wire(DeviceCommand::RtaState):
        if (b1 < 0)
            return {};
        AllData::rtaState = b1;
        return opts.echo ? QList<QByteArray>{p.left(2)} : QList<QByteArray>{};
    case wire(DeviceCommand::StereoLink):
        // Applied without an echo: the PC has linked already, and its handler of
        // this message toggles the link.
        if (b2 >= 0)
            stereoLink(b1, b2);
        return {};
    case wire(DeviceCommand::LinkMode):
        if (b1 != 0 && b1 != 1)
            return {};
        AllData::linkMode = b1;
        clearLinks();
        return opts.echo ? QList<QByteArray>{p.left(2)} : QList<QByteArray>{};
    case wire(DeviceCommand::EqReset):
        if (!eqReset(b1))
            return {};
        return opts.echo ? QList<QByteArray>{p.left(2)} : QList<QByteArray>{};
    case wire(DeviceCommand::Mp3):
        if (b1 >= 0 && b1 <= 3) {
            mp3Command(b1);
            return {};
        }
        if (b1 == 4 && b2 >= 1 && b2 <= 3) {
            AllData::mp3PlayMode = b2;
            return opts.echo ? QList<QByteArray>{p.left(3)} : QList<QByteArray>{};
        }
        return {};
    case wire(DeviceCommand::Ping):
        if (b1 == wire(DeviceCommand::Identify)) {
            if (opts.stall == StallIdentity)
                return {};
            return {QByteArray(1, char(wire(DeviceCommand::Identify))) + opts.identity};
        }
        if (b1 == wire(DeviceCommand::DataBlock) && b2 == wire(DataBlockId::End))
            return opts.stall == StallDump ? QList<QByteArray>{} : dumpSequence();
        if (b1 == wire(DeviceCommand::DataBlock) && b2 == wire(DataBlockId::Fx) && p.size() >= 4
            && isFx(quint8(p.at(3))))
            return {fxBlockReply(quint8(p.at(3)))};
        return {};
    default:
        // Identity answers to a ping, the heartbeat and unknown codes.
        return {};
    }
}

QList<QByteArray> ConsoleModel::handleDataBlock(const QByteArray& p)
{
    if (p.size() < 2)
        return {};
    const int id = quint8(p.at(1));
    const QByteArray head = p.left(2);
    if (id == wire(DataBlockId::End)) {
        if (!applyStateImage(p.mid(2))) {
            EMU_DEBUG << "whole-state image refused, size" << p.size() - 2;
            return {};
        }
        clearLinks();
        return {head + stateDump()};
    }
    if (p.size() < 4 || quint8(p.at(3)) != 0)
        return {};
    const int ch = quint8(p.at(2));
    const QByteArray reply = p.left(4);
    if (id == wire(DataBlockId::Eq)) {
        if (isInput(ch) || isFx(ch)) {
            const auto walk = [ch](auto& v) {
                if (isFx(ch))
                    ConsoleLayout::eqBlockShelved(v, fxOf(ch));
                else
                    ConsoleLayout::eqBlockShelved(v, AllData::inputData[ch]);
            };
            if (!ConsoleLayout::apply(p, 4, walk))
                return {};
            return {reply + ConsoleLayout::write(walk)};
        }
        if (isOutput(ch)) {
            const int out = ch - AllData::FirstOutput;
            if (!ConsoleLayout::apply(p, 4, [out](auto& v) { ConsoleLayout::eqBlockOutput(v, out, 15); }))
                return {};
            return {reply + ConsoleLayout::write([out](auto& v) { ConsoleLayout::eqBlockOutput(v, out, 5); })};
        }
        return {};
    }
    if (id == wire(DataBlockId::Fx)) {
        if (!isFx(ch) || p.size() < 5 || quint8(p.at(4)) != 0xff)
            return {};
        const int fx = ch - AllData::FirstFx;
        if (!ConsoleLayout::apply(p, 5, [fx](auto& v) { ConsoleLayout::fxSection(v, fx, false); }))
            return {};
        return {fxBlockReply(ch)};
    }
    return {};
}

QList<QByteArray> ConsoleModel::handleCopy(const QByteArray& p)
{
    if (p.size() < 3)
        return {};
    const int src = quint8(p.at(1));
    const bool inputSource = src < 12;
    const bool outputSource = src >= AllData::FirstOutput && src < AllData::MainChannel;
    if (!inputSource && !outputSource)
        return {};
    QByteArray done = p.left(2);
    for (int i = 2; i < p.size(); ++i) {
        const int t = quint8(p.at(i));
        if (t == src)
            continue;
        if (inputSource && isInput(t)) {
            copyToTarget(src, t);
            const int partner = AllData::linkPartnerOf(t);
            if (partner >= 0)
                copyToPartner(t, partner);
        } else if (outputSource && t >= AllData::FirstOutput && t < AllData::MainChannel) {
            OutputChannelData& dst = outOf(t);
            const OutputChannelData keep = dst;
            dst = outOf(src);
            dst.mute = keep.mute;
            dst.pfl = keep.pfl;
            dst.fader = keep.fader;
        } else {
            continue;
        }
        done.append(char(t));
    }
    return done.size() > 2 ? QList<QByteArray>{done} : QList<QByteArray>{};
}

bool ConsoleModel::stereoLink(int ch, int partner)
{
    if (ch < 0 || ch >= 12)
        return false;
    if (partner == NoPartner) {
        const int old = AllData::linkPartnerOf(ch);
        AllData::inputData[ch].linkPartner = NoPartner;
        if (old >= 0) {
            copyToPartner(ch, old);
            AllData::inputData[old].linkPartner = NoPartner;
        }
        return true;
    }
    if (partner != AllData::pairedChannel(ch))
        return false;
    AllData::inputData[ch].linkPartner = partner;
    copyToPartner(ch, partner);
    AllData::inputData[partner].linkPartner = ch;
    return true;
}

bool ConsoleModel::eqReset(int ch)
{
    const auto reset5 = [](auto& r) { AllData::setEqDefaults(r.eqGain, r.eqFreq, r.eqQ, 5); };
    return onInput(ch, true, reset5) || onFx(ch, reset5)
        || onOutput(ch, [](OutputChannelData& r) { AllData::setEqDefaults(r.eqGain, r.eqFreq, r.eqQ, 15); });
}

QByteArray ConsoleModel::stateDump() const
{
    const bool extras = ConsoleLayout::extrasApply();
    return ConsoleLayout::write([extras](auto& v) { ConsoleLayout::stateDump(v, extras); });
}

QByteArray ConsoleModel::stateImage() const
{
    const bool extras = ConsoleLayout::extrasApply();
    return ConsoleLayout::write([extras](auto& v) { ConsoleLayout::stateImage(v, extras); });
}

bool ConsoleModel::applyStateImage(const QByteArray& image)
{
    // The image's size tells whether it carries the two extra bytes of inputs 0-11.
    const int full = ConsoleLayout::measure([](auto& v) { ConsoleLayout::stateImage(v, true); });
    const bool extras = image.size() >= full;
    return ConsoleLayout::apply(image, 0, [extras](auto& v) { ConsoleLayout::stateImage(v, extras); });
}

QList<QByteArray> ConsoleModel::dumpSequence() const
{
    const int block = wire(DeviceCommand::DataBlock);
    QList<QByteArray> out;
    QByteArray levels = bytes({block, wire(DataBlockId::Levels), 0});
    levels += ConsoleLayout::write([](auto& v) {
        ConsoleLayout::channelRow(v, 22, [](auto& w, InputChannelData& r) { w.u8(r.fader); },
                                  [](auto& w, FxChannelData& r) { w.u8(r.fader); },
                                  [](auto& w, OutputChannelData& r) { w.u8(r.fader); });
    });
    for (const DcaGroupData& d : AllData::dcaData)
        levels.append(char(d.level));
    out << levels;
    for (int s = 0; s < 2; ++s) {
        QByteArray row = bytes({block, wire(DataBlockId::FxSend), s});
        for (int ch = 0; ch < 12; ++ch)
            row.append(char(AllData::inputData[ch].fxSend[s] & 0xff));
        out << row;
    }
    for (int s = 0; s < 4; ++s) {
        QByteArray row = bytes({block, wire(DataBlockId::AuxSendLevel), s});
        row += ConsoleLayout::write([s](auto& v) {
            ConsoleLayout::channelRow(v, 17, [s](auto& w, InputChannelData& r) { w.u8(r.auxSendLevel[s]); },
                                      [s](auto& w, FxChannelData& r) { w.u8(r.auxSendLevel[s]); },
                                      [](auto&, OutputChannelData&) {});
        });
        out << row;
    }
    QByteArray end = bytes({block, wire(DataBlockId::End)}) + stateDump();
    if (opts.shortDump)
        end.truncate(2 + (end.size() - 2) / 2);
    out << end;
    return out;
}

QByteArray ConsoleModel::fxBlockReply(int ch) const
{
    const int fx = ch - AllData::FirstFx;
    return bytes({wire(DeviceCommand::DataBlock), wire(DataBlockId::Fx), ch, 0})
        + ConsoleLayout::write([fx](auto& v) { ConsoleLayout::fxSection(v, fx, true); });
}

QByteArray ConsoleModel::scene(int n) const
{
    return scenes.value(n - 1);
}

// ---- meters and player ----

QByteArray ConsoleModel::statusBlock() const
{
    QByteArray b = bytes({wire(DeviceCommand::DataBlock), wire(DataBlockId::Status)});
    const auto level = [&b](int v) { b.append(char(qBound(0, v, 255))); };
    for (const InputChannelData& r : AllData::inputData)
        level(r.levelL);
    for (const FxChannelData& r : AllData::fxData)
        level(r.levelL);
    for (const OutputChannelData& r : AllData::outputData)
        level(r.levelL);
    level(mainLevelL);
    for (int ch = 12; ch < AllData::InputCount; ++ch)
        level(AllData::inputData[ch].levelR);
    for (const FxChannelData& r : AllData::fxData)
        level(r.levelR);
    for (int out = 2; out < AllData::OutputCount; ++out)
        level(AllData::outputData[out].levelR);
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
    for (int ch = 0; ch < AllData::InputCount; ++ch) {
        // Input meters show the signal before the mute.
        AllData::inputData[ch].levelL = wave(ch, 1.0);
        AllData::inputData[ch].levelR = ch >= 12 ? wave(ch + 20, 1.1) : 0;
    }
    for (int fx = 0; fx < AllData::FxCount; ++fx) {
        FxChannelData& r = AllData::fxData[fx];
        r.levelL = r.mute == On ? 0 : wave(fx + 15, 0.7);
        r.levelR = r.mute == On ? 0 : wave(fx + 35, 0.75);
    }
    for (int out = 0; out < AllData::OutputCount; ++out) {
        OutputChannelData& r = AllData::outputData[out];
        r.levelL = r.mute == On ? 0 : wave(out + 40, 0.8);
        r.levelR = r.mute == On || out < 2 ? 0 : wave(out + 60, 0.85);
    }
    mainLevelL = AllData::outputData[4].levelL;
    mainLevelR = AllData::outputData[4].levelR;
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
    if (step > 0 && AllData::mp3PlayMode == 3)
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
        if (AllData::mp3PlayMode == 2) {
            player.time = 0;
        } else if (AllData::mp3PlayMode == 3 || player.current < player.files.size()) {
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
    case wire(DeviceCommand::EqBand): need = 3; break;
    case wire(DeviceCommand::Compressor):
    case wire(DeviceCommand::Gate): need = 4; break;
    case wire(DeviceCommand::FxBlockParam): need = 2; break;
    default: break;
    }
    if (values.size() < need)
        return fail(QStringLiteral("needs %1 value(s)").arg(need));
    for (int i = 0; i < values.size(); ++i) {
        const bool freq = (code == wire(DeviceCommand::EqBand) && i == 2) || code == wire(DeviceCommand::HpfFreq)
            || code == wire(DeviceCommand::LpfFreq);
        if (values.at(i) < 0 || values.at(i) > (freq ? 0xffff : 0xff))
            return fail(QStringLiteral("value out of range"));
    }
    if (channel < 0 || channel > 0xff || index < 0 || index > 0xff)
        return fail(QStringLiteral("channel or index out of range"));

    QByteArray p = bytes({code, channel});
    const int v = values.first();
    switch (code) {
    case wire(DeviceCommand::RtaState):
        AllData::rtaState = v;
        return bytes({code, v});
    case wire(DeviceCommand::HpfFreq):
    case wire(DeviceCommand::LpfFreq):
        p += bytes({v >> 8, v});
        break;
    case wire(DeviceCommand::EqBand):
        p += bytes({index, v, values.at(1), values.at(2) >> 8, values.at(2)});
        break;
    case wire(DeviceCommand::Compressor):
    case wire(DeviceCommand::Gate):
        p += bytes({v, values.at(1), values.at(2), values.at(3)});
        break;
    case wire(DeviceCommand::FxBlockParam):
        p += bytes({index, v, values.at(1)});
        break;
    case wire(DeviceCommand::Delay):
    case wire(DeviceCommand::EqShelf):
    case wire(DeviceCommand::FxSend):
    case wire(DeviceCommand::BusAssign):
    case wire(DeviceCommand::Param19):
    case wire(DeviceCommand::AuxSendLevel):
    case wire(DeviceCommand::AuxSendTap):
    case wire(DeviceCommand::FxBlockSwitch):
    case wire(DeviceCommand::FbSend):
    case wire(DeviceCommand::FbBandSwitch):
    case wire(DeviceCommand::DcaMember):
        p += bytes({index, v});
        break;
    default:
        p += char(v);
        break;
    }
    if (!applyParameter(p))
        return fail(QStringLiteral("not a parameter of that channel"));
    return p;
}

QByteArray ConsoleModel::randomEcho()
{
    enum Kind { In = 1, In12 = 2, Fx = 4, Out = 8, Aux = 16, Main = 32, Fb = 64, Dca = 128 };
    struct Pick
    {
        DeviceCommand code;
        int kinds;
        int subs;  // sub-index range, 0 none
        int range; // values 0..range-1; 2 means off / on
    };
    static const Pick picks[] = {
        {DeviceCommand::Fader, In | Fx | Out, 0, 256},
        {DeviceCommand::Mute, In | Fx | Out | Dca, 0, 2},
        {DeviceCommand::Pfl, In | Fx | Out, 0, 2},
        {DeviceCommand::HpfFreq, In | Fx | Out, 0, 0},
        {DeviceCommand::LpfFreq, In | Fx | Out, 0, 0},
        {DeviceCommand::HpfType, In | Fx | Out, 0, 10},
        {DeviceCommand::LpfType, In | Fx | Out, 0, 10},
        {DeviceCommand::EqSwitch, In | Fx | Out, 0, 2},
        {DeviceCommand::EqBand, In | Fx | Out | Fb, 5, 0},
        {DeviceCommand::CompSwitch, In | Out, 0, 2},
        {DeviceCommand::Compressor, In | Out, 0, 128},
        {DeviceCommand::GateSwitch, In, 0, 2},
        {DeviceCommand::Gate, In, 0, 128},
        {DeviceCommand::Delay, In | Out, 2, 128},
        {DeviceCommand::EqShelf, In | Fx, 2, 2},
        {DeviceCommand::Pan, In | Main, 0, 201},
        {DeviceCommand::FxSend, In, 2, 128},
        {DeviceCommand::BusAssign, In | Aux | Fb, 2, 2},
        {DeviceCommand::AuxSendLevel, In | Fx, 4, 128},
        {DeviceCommand::AuxSendTap, In, 4, 2},
        {DeviceCommand::Phantom, In, 0, 2},
        {DeviceCommand::Feedback, In12, 0, 3},
        {DeviceCommand::Phase, In12 | Out, 0, 2},
        {DeviceCommand::Gain, In, 0, 128},
        {DeviceCommand::FxBlockSwitch, Fx, 5, 2},
        {DeviceCommand::FxBlockParam, Fx, 5, 128},
        {DeviceCommand::FbSend, In12, 2, 2},
        {DeviceCommand::FbBandSwitch, Fb, 7, 2},
        {DeviceCommand::DcaMember, Dca, 22, 2},
        {DeviceCommand::Pad, In, 0, 2},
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
    if (code == wire(DeviceCommand::EqBand))
        sub = int(rng.bounded(isOutput(ch) ? 15 : isFeedback(ch) ? 6 : 5));
    if ((code == wire(DeviceCommand::Delay) && isInput(ch)) || (code == wire(DeviceCommand::BusAssign) && !isInput(ch) && !isOutput(ch)))
        sub = 0;
    const auto value = [this, &pick]() {
        return pick.range == 2 ? (rng.bounded(2) ? On : 0) : int(rng.bounded(pick.range));
    };
    const auto freq = [this]() { return 20 + int(rng.bounded(19981)); };
    QList<int> values;
    switch (code) {
    case wire(DeviceCommand::HpfFreq):
    case wire(DeviceCommand::LpfFreq):
        values << freq();
        break;
    case wire(DeviceCommand::EqBand):
        values << int(rng.bounded(241)) << 1 + int(rng.bounded(100)) << freq();
        break;
    case wire(DeviceCommand::Compressor):
    case wire(DeviceCommand::Gate):
        values << value() << value() << value() << value();
        break;
    case wire(DeviceCommand::FxBlockParam): {
        int size = 0;
        AllData::fxBlock(fxOf(ch), sub, &size);
        values << 1 + int(rng.bounded(size - 1)) << value();
        break;
    }
    default:
        values << value();
        break;
    }
    return makeEcho(code, ch, sub, values, nullptr);
}
