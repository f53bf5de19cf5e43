/*
 * Answers the PC as the console would: each payload is checked, applied to the records in st and
 * turned into zero or more reply payloads. handle picks the path by code: handleSystem for link,
 * dump, scene and player messages, applyParameter for commands that are echoed, applyPcOnly for
 * those that are not. Refused payloads get no reply and only raise a counter. Parameter and other
 * changing commands need the link, which a LinkRequest with 7F brings up and endSession drops.
 * Layout walks shared by reading and writing keep both directions in the same byte order.
 */
#include "consolemodel.h"

#include "consolefields.h"
#include "consoleframing.h"
#include "consolecodes.h"
#include "consolelayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace consolefields;

namespace {

// Effect blocks of factory preset n (1-20): a fixed pattern per preset.
QByteArray factoryBody(int n)
{
    // The body is 5 type bytes followed by blocks of 5, 9, 6, 12 and 9 bytes, 46 in all, which is
    // FxBodySize. Recall walks it with fxSection, so order and sizes must match that walk. Preset
    // 6 gets types 0, 0, 0, 1, 5.
    QByteArray body;
    const int blockTypes[5] = {0, 0, 0, (n - 1) % 4, (n - 1) % 6};
    for (int t : blockTypes)
        body.append(char(t));
    const int sizes[5] = {5, 9, 6, 12, 9};
    for (int b = 0; b < 5; ++b) {
        for (int k = 0; k < sizes[b]; ++k) {
            // A block's first byte is On for the last two blocks and 0 for the first three. The
            // rest stay below 128: preset 1, block 0, byte 1 gives 7 + 0 + 5 = 12.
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
    // Passed to a layout walk in place of a reader. Numbers are drawn in walk order, so one seed
    // gives one state as long as the layout is unchanged. Fields passed to outOnly stay as they
    // are and use up no number.
    explicit Randomizer(QRandomGenerator& g) : gen(g) {}
    void u8(qint32& v) { v = int(gen.bounded(256)); }
    void u8(quint8& v) { v = quint8(gen.bounded(256)); }
    void be16(qint32& v) { v = int(gen.bounded(65536)); }
    void outOnly(const qint32&) {}
    void pad(int) {}

private:
    QRandomGenerator& gen;
};

// Nine UTF-8 names, so a fresh player has tracks 1 to 9 and the first recording becomes track 10.
const char* const TrackNames[] = {
    "Opening Theme.mp3", "Morning Walk.mp3", "雨后.mp3", "Harbour Lights.mp3", "Slow Dance.mp3",
    "城市之光.mp3", "Blue Hour.mp3", "Long Road Home.mp3", "Finale.mp3",
};

} // namespace

// The fixed seed makes random track picks repeatable until seedRandom is called.
ConsoleModel::ConsoleModel()
    : rng(1)
{
    reset();
}

void ConsoleModel::setOptions(const Options& o)
{
    opts = o;
    // The records follow the option at once. Stored scenes need no update, because a recall keeps
    // the live mp3Enabled.
    st.mp3Enabled = opts.mp3Present ? 1 : 0;
}

void ConsoleModel::reset()
{
    st.setFactory();
    st.mp3Enabled = opts.mp3Present ? 1 : 0;
    // Must come after the two lines above, so that all 100 scenes start as copies of the finished
    // factory state.
    scenes.assign(SceneCount, st);
    for (QVector<QByteArray>& presets : userPresets) {
        presets.clear();
        // User presets 21 to 40 start with the bodies of factory presets 1 to 20, for both effect
        // units.
        for (int n = 1; n <= PresetCount - FactoryPresets; ++n)
            presets.append(factoryBody(n));
    }
    player = Player();
    for (const char* name : TrackNames)
        player.files.append(QString::fromUtf8(name));
    count = Counters();
    // Options, the random generator and the PC's last identity survive a reset; the session does
    // not.
    endSession();
    meterStep = 0;
    mainLevelL = mainLevelR = 0;
}

void ConsoleModel::endSession()
{
    statusOn = false;
    linked = false;
    // The next session counts its dump requests from one again, which dspStart and fxDuringDump
    // depend on. The records are kept.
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
    // These fields take values from their own narrower ranges, and must be set after the walk so
    // that no full-range byte is left in them.
    st.userMode = 1 + int(gen.bounded(SceneCount));
    st.footSwitch = int(gen.bounded(3));
    st.mp3PlayMode = 1 + int(gen.bounded(3));
    st.linkMode = int(gen.bounded(2));
    st.mp3Enabled = opts.mp3Present ? 1 : 0;
    // Random partner numbers would break the rule that links point at each other, so they are
    // cleared before new pairs are made.
    clearLinks();
    for (int ch = 0; ch < 12; ++ch) {
        const int p = st.pairOf(ch);
        // p > ch visits a pair once, from its lower channel, and both sides are then written
        // together.
        if (p > ch && gen.bounded(2)) {
            st.input[ch].linkPartner = p;
            st.input[p].linkPartner = ch;
        }
    }
    // clearLinks covers channels 0 to 11 only, so the rest are cleared here.
    for (int ch = 12; ch < State::Inputs; ++ch)
        st.input[ch].linkPartner = NoPartner;
}

QList<QByteArray> ConsoleModel::handle(const QByteArray& p, bool fromPc)
{
    if (p.isEmpty())
        return {};
    // Without the quint8 cast, codes from 0x80 up would turn negative where char is signed and
    // fail the comparisons below.
    const int code = quint8(p.at(0));
    // RtaState lies in the system range but is handled as a parameter, so it needs the link and is
    // echoed.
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
        // The change is made even with echo off; the option only silences the answer.
        const QByteArray echo = applyParameter(p, fromPc);
        if (echo.isEmpty() || !opts.echo)
            return {};
        return {echo};
    }
    if (!applyPcOnly(p))
        return {};
    // A recalled preset replaces a whole effect section, so the PC gets the full report. Reading
    // byte 1 is fine here because applyPcOnly has already checked the length.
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
    // Clearing a whole group is a shorter frame with no value byte, so it must be recognised
    // before the length check.
    const bool clearGroup = code == wire(ConsoleCode::DcaMember) && p.size() >= 3 && quint8(p.at(2)) == AllMembers;
    const int index = indexBytes(code);
    // Code and channel, then index bytes, then values: one index byte and a two-byte value make 2
    // + 1 + 2 = 5.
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
    // Turns code, channel and indexes into accessors for the record fields. A combination the
    // console does not have is refused before anything is written.
    if (!fieldsOf(st, code, ch, i0, i1, &fields)) {
        ++count.invalid;
        return {};
    }
    // The values in wire order.
    QVector<int> values;
    int at = 2 + index;
    for (const Field& f : fields) {
        int v = quint8(p.at(at++));
        // Wide values come high byte first: 01 2C is 300.
        if (f.wide)
            v = (v << 8) | quint8(p.at(at++));
        values << v;
    }
    for (int k = 0; k < fields.size(); ++k)
        fields.at(k).set(values.at(k));
    // For shared codes a linked partner takes the same values at the same indexes. The echo names
    // only the channel that was sent, so the PC has to mirror the partner itself.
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
    // Read back from the records rather than copied from the frame, so the PC sees what is now
    // held.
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
        // Factory presets are read-only: a store accepts 21 to 40, a recall 1 to 40.
        if (!isFx(ch) || v < (store ? FactoryPresets + 1 : 1) || v > PresetCount) {
            ++count.invalid;
            return false;
        }
        FxChannelData& r = st.fx[ch - State::FirstFx];
        // One walk serves both store and recall, so a stored body always has the order that recall
        // expects.
        const auto body = [&r](auto& w) { ConsoleLayout::fxSection(w, r, false); };
        if (store) {
            // Preset 21 goes to slot 0 and preset 40 to slot 19. Storing leaves the channel's
            // presetNumber unchanged.
            userPresets[ch - State::FirstFx][v - FactoryPresets - 1] = ConsoleLayout::write(body);
        } else {
            ConsoleLayout::applyExact(presetBody(ch - State::FirstFx, v), 0, body);
            r.presetNumber = quint8(v);
        }
        return true;
    }
    QVector<Field> fields;
    // For these two codes byte 2 is an index and byte 3 the value.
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
    // A missing byte reads as -1, which matches no real byte value, so short frames fall through
    // the comparisons below.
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
            // A refused request also drops a link that was up. The last reply byte tells the PC
            // which: 7E refused, 7F accepted.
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
        // A ping naming the End block asks for the dump; one naming an effect channel asks for its
        // report. Both are answered before the link check further down.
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
            // Byte 1 chooses the direction: 0 stores into the scene, 1 recalls it. Scene 1 is at
            // index 0.
            scenes.at(size_t(b2 - 1)) = st;
            return {};
        }
        // A scene holds the records and the link mode; the player settings stay.
        ConsoleState recalled = scenes.at(size_t(b2 - 1));
        recalled.mp3PlayMode = st.mp3PlayMode;
        recalled.mp3Enabled = st.mp3Enabled;
        recalled.rtaState = st.rtaState;
        // Meter readings are live signal, not settings, so the inputs keep theirs through a
        // recall.
        for (int ch = 0; ch < State::Inputs; ++ch) {
            recalled.input[ch].levelL = st.input[ch].levelL;
            recalled.input[ch].levelR = st.input[ch].levelR;
        }
        st = recalled;
        // Set after the copy, because the scene carries whatever userMode was current when it was
        // stored.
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
        // Links are dissolved even when the mode sent is the one already set.
        clearLinks();
        return opts.echo ? QList<QByteArray>{bytes({code, st.linkMode})} : QList<QByteArray>{};
    case wire(ConsoleCode::EqReset):
        if (p.size() != 2)
            return refuse(&count.wrongLength);
        if (!eqReset(b1))
            return refuse(&count.invalid);
        return opts.echo ? QList<QByteArray>{p} : QList<QByteArray>{};
    case wire(ConsoleCode::Mp3):
        // Buttons 0 to 3 take no further byte and get no answer; 4 carries a play mode from 1 to
        // 3, which is echoed.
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
    // Counted before the cases below, so a failed update uses up a request too, while a stalled
    // one does not.
    ++dumpRequests;
    if (opts.updateFails)
        return {bytes({link, wire(ConsoleCode::DataBlock), 0x7e})};
    // The DSP is still starting on the first request: the PC asks again once it is ready.
    if (opts.dspStart && dumpRequests == 1)
        return {bytes({link, 0, 0}), bytes({link, 0, 0x7f})};
    QList<QByteArray> out = dumpSequence();
    // With dspStart the first full sequence is the answer to request 2, otherwise to request 1.
    // Inserting at size - 1 keeps the End block last.
    if (opts.fxDuringDump && dumpRequests <= (opts.dspStart ? 2 : 1))
        out.insert(out.size() - 1, fxReport(State::FirstFx, 0));
    return out;
}

QList<QByteArray> ConsoleModel::handleDataBlock(const QByteArray& p)
{
    if (p.size() < 2)
        return refuse(&count.wrongLength);
    const int id = quint8(p.at(1));
    // The End block has no channel byte, so it must branch off before the channel checks.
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
            // The same walk reads the block in and writes the answer, so the PC gets back the
            // values as stored.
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
            // The incoming block is walked with 15 and the answer with 5, so one walk cannot serve
            // both as it does for inputs.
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
        // An effect upload is marked by FF in byte 4, and its data starts at byte 5.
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
    // Works on a copy, so a refused image or a links-only upload leaves the live records alone.
    ConsoleState next = st;
    next.extras = true;
    const int full = ConsoleLayout::measure([&next](auto& v) { ConsoleLayout::stateImage(v, next); });
    if (p.size() - 2 != full) {
        // The flag stays off if the short form is accepted, so the walk that applies the image
        // uses the layout just measured.
        next.extras = false;
        if (!opts.shortUpload || p.size() - 2 != ConsoleLayout::measure([&next](auto& v) { ConsoleLayout::stateImage(v, next); })) {
            EMU_DEBUG << "whole-state image refused, size" << p.size() - 2;
            return refuse(&count.wrongLength);
        }
    }
    if (!opts.uploadLinksOnly) {
        ConsoleLayout::applyExact(p, 2, [&next](auto& v) { ConsoleLayout::stateImage(v, next); });
        // extras only describes the form of this image here, so the console's own setting is put
        // back.
        next.extras = st.extras;
        st = next;
    }
    // Must follow the assignment above, or links brought in by the new state would survive.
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
    // Targets of the wrong kind are skipped without being counted, yet the confirmation still
    // lists them. An empty target list changes nothing.
    for (int i = 2; i < p.size(); ++i) {
        const int t = quint8(p.at(i));
        if (inputSource && isInput(t)) {
            // The target keeps its strip: mute, PFL, fader and link.
            InputChannelData& dst = st.input[t];
            // A real copy, not a reference: the next line overwrites the whole strip.
            const InputChannelData keep = dst;
            dst = st.input[src];
            dst.mute = keep.mute;
            dst.pfl = keep.pfl;
            dst.fader = keep.fader;
            dst.linkPartner = keep.linkPartner;
            dst.levelL = keep.levelL;
            dst.levelR = keep.levelR;
            // Looked up only after the target's own link is restored; before that, the strip would
            // still hold the source's partner.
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
    // Everything not put back below follows the other channel, including mute, PFL and fader.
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
    // Only the link goes; former partners keep the values they last shared.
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
    // A channel can link only to its fixed pair or to nothing.
    if (pair < 0 || (partner != NoPartner && partner != pair))
        return refuse(&count.invalid);
    const int old = st.partnerOf(ch);
    if (partner == NoPartner) {
        st.input[ch].linkPartner = NoPartner;
        // The partner is brought level with the named channel once more as the link ends. A
        // channel that had no link skips this.
        if (old >= 0) {
            st.input[old].linkPartner = NoPartner;
            copyToPartner(ch, old);
        }
    } else if (old != partner) {
        // Old links on either side are released first, so no third channel is left pointing at a
        // member of the new pair.
        if (old >= 0)
            st.input[old].linkPartner = NoPartner;
        const int theirs = st.partnerOf(partner);
        if (theirs >= 0)
            st.input[theirs].linkPartner = NoPartner;
        st.input[ch].linkPartner = partner;
        st.input[partner].linkPartner = ch;
        // copyToPartner restores the link just set; a plain copy would leave the partner linked to
        // itself.
        copyToPartner(ch, partner);
    }
    if (!opts.echo)
        return {};
    return {bytes({wire(ConsoleCode::StereoLink), ch, st.input[ch].linkPartner})};
}

bool ConsoleModel::eqReset(int ch)
{
    // Generic because inputs, effects and outputs are different record types with the same EQ
    // field names. Inputs and effects have 5 bands, outputs 15, and a linked input resets its
    // partner too.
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
    // The walks take records they could change, so this const method gives them a copy.
    ConsoleState s = st;
    const int block = wire(ConsoleCode::DataBlock);
    QList<QByteArray> out;
    // The sequence is eight payloads: one of levels, two of effect sends, four of aux sends, then
    // the End block with the full dump. Byte 2 of the send rows tells which send they hold.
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
            // Outputs have no aux sends, so their writer adds nothing to the row.
            ConsoleLayout::channelRow(v, s, 17, [k](auto& w, InputChannelData& r) { w.u8(r.auxSendLevel[k]); },
                                      [k](auto& w, FxChannelData& r) { w.u8(r.auxSendLevel[k]); },
                                      [](auto&, OutputChannelData&) {});
        });
        out << row;
    }
    QByteArray end = bytes({block, wire(ConsoleBlock::End)}) + stateDump();
    // The two header bytes stay whole and only the body is halved: a body of 100 bytes leaves 52
    // in all.
    if (opts.shortDump)
        end.truncate(2 + (end.size() - 2) / 2);
    out << end;
    return out;
}

QByteArray ConsoleModel::fxReport(int ch, int part) const
{
    // Part 0 is the whole section, and parts 1 to 5 are the single effect blocks 0 to 4.
    if (!isFx(ch) || part < 0 || part > 5)
        return {};
    FxChannelData r = st.fx[ch - State::FirstFx];
    const QByteArray head = bytes({wire(ConsoleCode::DataBlock), wire(ConsoleBlock::Fx), ch, part});
    // The last argument is true here but false for presets and uploads, so a report's body must
    // not be stored as a preset.
    if (part == 0)
        return head + ConsoleLayout::write([&r](auto& v) { ConsoleLayout::fxSection(v, r, true); });
    return head + ConsoleLayout::write([&r, part](auto& v) { ConsoleLayout::fxBlockPart(v, r, part - 1); });
}

QByteArray ConsoleModel::eqGainsReport(int ch) const
{
    ConsoleState s = st;
    // The 1 in the fourth byte marks a gains-only block; the full EQ block has 0 there.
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
    // Out-of-range numbers are clamped: 0 gives scene 1, 250 gives scene 100. The cast is there
    // because qBound needs all its arguments of one type.
    return scenes.at(size_t(qBound(1, n, int(SceneCount)) - 1));
}
