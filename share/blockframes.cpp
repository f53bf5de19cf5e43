#include "blockframes.h"

#include "alldata.h"
#include "fieldhold.h"
#include "protocol.h"

#include <QHash>

namespace BlockFrames {

namespace {

constexpr int code(DeviceCommand c) { return int(c); }

int byteAt(const QByteArray& p, int i)
{
    return (i >= 0 && i < p.size()) ? int(quint8(p.at(i))) : 0;
}

// Where value i of a block lies in its payload, and its width.
struct Span
{
    int at;
    int width;
};

// The values of a block message: compressor and gate four bytes, an EQ band
// its gain, Q and 16-bit frequency after the band.
QVector<Span> spansOf(int c)
{
    if (c == code(DeviceCommand::Compressor) || c == code(DeviceCommand::Gate))
        return {{2, 1}, {3, 1}, {4, 1}, {5, 1}};
    if (c == code(DeviceCommand::EqBand))
        return {{3, 1}, {4, 1}, {5, 2}};
    return {};
}

int valueOf(const QByteArray& p, const Span& s)
{
    return s.width == 2 ? byteAt(p, s.at) * 256 + byteAt(p, s.at + 1) : byteAt(p, s.at);
}

template <class Record> Record* rec(int channel) { return AllData::recordOf<Record>(channel); }

// The record fields of a block of channel, in the message's value order; empty
// when the channel has no such block.
QVector<FieldHold::Key> fieldsOf(int c, int channel, int band)
{
    if (c == code(DeviceCommand::Compressor)) {
        if (auto* r = rec<InputChannelData>(channel))
            return {r->compThreshold, r->compRatio, r->compAttack, r->compRelease};
        if (auto* r = rec<OutputChannelData>(channel))
            return {r->compThreshold, r->compRatio, r->compAttack, r->compRelease};
    } else if (c == code(DeviceCommand::Gate)) {
        if (auto* r = rec<InputChannelData>(channel))
            return {r->gateThreshold, r->gateAttack, r->gateHold, r->gateRelease};
    } else if (c == code(DeviceCommand::EqBand)) {
        if (auto* r = rec<InputChannelData>(channel); r && band < 5)
            return {r->eqGain[band], r->eqQ[band], r->eqFreq[band]};
        if (auto* r = rec<FxChannelData>(channel); r && band < 5)
            return {r->eqGain[band], r->eqQ[band], r->eqFreq[band]};
        if (auto* r = rec<OutputChannelData>(channel); r && band < 15)
            return {r->eqGain[band], r->eqQ[band], r->eqFreq[band]};
        if (auto* r = rec<FeedbackUnitData>(channel); r && band < 6)
            return {r->gain[band], r->q[band], r->freq[band]};
    }
    return {};
}

// The fields of the block the operator holds now.
unsigned heldFields(int c, int channel, int band)
{
    unsigned mask = 0;
    const QVector<FieldHold::Key> fields = fieldsOf(c, channel, band);
    for (int i = 0; i < fields.size(); ++i)
        if (FieldHold::held(fields.at(i)))
            mask |= 1u << i;
    return mask;
}

struct Frame
{
    QByteArray values; // the payload from byte 2 on
    QByteArray built;  // the frame, id and all
    int channel = 0;
    int partner = -1;  // the channel's link partner then
    unsigned held = 0; // the fields the operator held when it was built
    bool beforeChange = false; // built before the console's latest change came in
};

struct Block
{
    QVector<Frame> frames; // oldest first
    unsigned keep = 0;     // fields on the console's value until the frames before its change are in
    bool resend = false;
};

// Bounded: a console that never echoes must not grow it.
constexpr int MaxFrames = 64;

bool linkIsOpen = false;
QHash<quint32, Block> blocks;
QVector<Resend> resends;

// One block of a channel; a stereo-linked input shares it with its partner,
// whose echoes and changes the console reports under either channel.
quint32 keyOf(int c, int channel, int band)
{
    const int partner = AllData::linkPartnerOf(channel);
    const int group = partner >= 0 ? qMin(channel, partner) : channel;
    return quint32(c) << 16 | quint32(group) << 8 | quint32(band);
}

// The block a payload names, or false when it names none of a record.
bool blockOf(const QByteArray& p, quint32* key, int* band)
{
    const int c = byteAt(p, 0);
    const QVector<Span> spans = spansOf(c);
    if (spans.isEmpty() || p.size() < spans.last().at + spans.last().width)
        return false;
    *band = c == code(DeviceCommand::EqBand) ? byteAt(p, 2) : 0;
    if (fieldsOf(c, byteAt(p, 1), *band).isEmpty())
        return false;
    *key = keyOf(c, byteAt(p, 1), *band);
    return true;
}

// The same block kind (code and band), whatever the channels' pairing.
bool sameKind(quint32 a, quint32 b)
{
    return (a & 0xFF00FFu) == (b & 0xFF00FFu);
}

// The first frame of b with these values (and, channel >= 0, built for that
// channel or its partner then); -1 when none.
int indexOf(const Block& b, const QByteArray& values, int channel)
{
    for (int i = 0; i < b.frames.size(); ++i) {
        const Frame& f = b.frames.at(i);
        if (f.values == values && (channel < 0 || f.channel == channel || f.partner == channel))
            return i;
    }
    return -1;
}

int typeOf(int c)
{
    if (c == code(DeviceCommand::Compressor))
        return 8;
    if (c == code(DeviceCommand::Gate))
        return 6;
    return 4;
}

} // namespace

void built(const QByteArray& payload, const QByteArray& frame)
{
    quint32 key = 0;
    int band = 0;
    if (!linkIsOpen || !blockOf(payload, &key, &band))
        return;
    const int c = byteAt(payload, 0);
    Block& b = blocks[key];
    if (b.frames.size() >= MaxFrames)
        b.frames.remove(0);
    b.frames.append({payload.mid(2), frame, byteAt(payload, 1), AllData::linkPartnerOf(byteAt(payload, 1)), heldFields(c, byteAt(payload, 1), band), false});
    // It packs the record, which holds the console's change.
    b.resend = false;
}

void replaced(const QByteArray& frame)
{
    const int n = frame.size() - Wire::MinFrameSize;
    quint32 key = 0;
    int band = 0;
    if (n < 1 || !blockOf(frame.mid(Wire::PayloadOffset, n), &key, &band))
        return;
    // Under any pairing: the channels may have been linked or unlinked since.
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        if (!sameKind(it.key(), key))
            continue;
        Block& b = it.value();
        for (int i = 0; i < b.frames.size(); ++i) {
            if (b.frames.at(i).built == frame) {
                b.frames.remove(i);
                if (b.frames.isEmpty() && !b.resend)
                    blocks.erase(it);
                return;
            }
        }
    }
}

unsigned arrived(const QByteArray& payload)
{
    quint32 key = 0;
    int band = 0;
    if (!blockOf(payload, &key, &band))
        return 0;
    const QByteArray values = payload.mid(2);
    const int channel = byteAt(payload, 1);
    auto it = blocks.find(key);
    int at = it == blocks.end() ? -1 : indexOf(it.value(), values, -1);
    if (at < 0) {
        // The echo of a frame built while the channel was paired otherwise.
        for (auto o = blocks.begin(); o != blocks.end() && at < 0; ++o)
            if (o.key() != key && sameKind(o.key(), key) && (at = indexOf(o.value(), values, channel)) >= 0)
                it = o;
    }
    if (it == blocks.end())
        return 0;
    Block& b = it.value();
    if (at >= 0) {
        // The echo of that frame; those before it are answered or never went out.
        const Frame echoed = b.frames.at(at);
        b.frames.remove(0, at + 1);
        const unsigned keep = echoed.beforeChange ? b.keep : 0;
        const bool older = !b.frames.isEmpty() && b.frames.first().beforeChange;
        if (!older) {
            if (b.resend)
                resends.append({typeOf(byteAt(payload, 0)), echoed.channel,
                                 byteAt(payload, 0) == code(DeviceCommand::EqBand) ? band : -1});
            b.keep = 0;
            b.resend = false;
        }
        if (b.frames.isEmpty() && !b.resend)
            blocks.erase(it);
        return keep;
    }
    if (b.frames.isEmpty())
        return 0;
    // A change made on the console: the fields it changed that the operator
    // does not work stay on its values.
    const int c = byteAt(payload, 0);
    const Frame& last = b.frames.last();
    unsigned operatorFields = heldFields(c, last.channel, band);
    for (const Frame& f : b.frames)
        operatorFields |= f.held;
    const QVector<Span> spans = spansOf(c);
    const QByteArray lastPayload = payload.left(2) + last.values;
    unsigned changed = 0;
    for (int i = 0; i < spans.size(); ++i)
        if (valueOf(payload, spans.at(i)) != valueOf(lastPayload, spans.at(i)))
            changed |= 1u << i;
    const unsigned keep = changed & ~operatorFields;
    if (keep == 0)
        return 0;
    b.keep |= keep;
    b.resend = true;
    for (Frame& f : b.frames)
        f.beforeChange = true;
    return 0;
}

QVector<Resend> takeResends()
{
    QVector<Resend> out;
    out.swap(resends);
    return out;
}

void linkOpened()
{
    linkIsOpen = true;
}

void linkClosed()
{
    linkIsOpen = false;
    blocks.clear();
    resends.clear();
}

} // namespace BlockFrames
