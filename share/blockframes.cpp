#include "blockframes.h"

#include "alldata.h"
#include "fieldhold.h"
#include "protocol.h"

BlockFrames::BlockFrames(FieldHolds& h) : holds(h) {}

BlockFrames& BlockFrames::ofTables()
{
    static BlockFrames frames(FieldHolds::ofTables());
    return frames;
}

quint32 BlockFrames::keyOf(const BlockLayout::Kind* kind, int channel, int band)
{
    return quint32(kind->code) << 16 | quint32(channel & 0xFF) << 8 | quint32(band & 0xFF);
}

BlockFrames::Block& BlockFrames::blockOf(const BlockLayout::Block& p)
{
    Block& b = blocks[keyOf(p.kind, p.channel, p.band)];
    b.kind = p.kind;
    b.channel = p.channel;
    b.band = p.band;
    return b;
}

// The block of a frame as built; null when it names none.
BlockFrames::Block* BlockFrames::blockOf(const QByteArray& frame)
{
    const int n = frame.size() - Wire::MinFrameSize;
    BlockLayout::Block p;
    if (n < 1 || !BlockLayout::parse(frame.mid(Wire::PayloadOffset, n), &p))
        return nullptr;
    auto it = blocks.find(keyOf(p.kind, p.channel, p.band));
    return it == blocks.end() ? nullptr : &it.value();
}

// The blocks a console message of channel reports: its own and, while it is
// stereo-linked, its partner's.
QVector<BlockFrames::Block*> BlockFrames::reporting(const BlockLayout::Block& p)
{
    QVector<quint32> keys{keyOf(p.kind, p.channel, p.band)};
    blockOf(p);
    const int partner = AllData::linkPartnerOf(p.channel);
    if (partner >= 0 && !p.kind->fields(partner, p.band).isEmpty()) {
        BlockLayout::Block q = p;
        q.channel = partner;
        blockOf(q);
        keys << keyOf(p.kind, partner, p.band);
    }
    // Taken once the table has every entry: an insertion may move them.
    QVector<Block*> out;
    for (quint32 k : keys)
        out << &blocks[k];
    return out;
}

// The fields whose operator's value is not on the console yet: ahead now, or
// packed ahead by a frame the console may still apply.
unsigned BlockFrames::aheadFields(const Block& b) const
{
    unsigned mask = 0;
    const QVector<FieldHold::Key> fields = b.kind->fields(b.channel, b.band);
    for (int i = 0; i < fields.size(); ++i)
        if (holds.ahead(fields.at(i)))
            mask |= 1u << i;
    for (const Frame& f : b.frames)
        if (f.pending())
            mask |= f.ahead;
    return mask;
}

// The console holds values now, by its own doing: where they differ from what
// it held, on a field the operator is not ahead on, the console changed it.
void BlockFrames::consoleValues(Block& b, const QVector<int>& values)
{
    if (!b.frames.isEmpty() && b.console.size() == values.size()) {
        const unsigned ahead = aheadFields(b);
        bool pending = false;
        for (const Frame& f : b.frames)
            pending = pending || f.pending();
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i) == b.console.at(i) || (ahead & (1u << i)))
                continue;
            // The console may have applied a frame whose echo is not in yet.
            bool framed = false;
            for (const Frame& f : b.frames)
                framed = framed || (f.pending() && f.values.at(i) == values.at(i));
            if (framed)
                continue;
            b.kept |= 1u << i;
            b.keptValue[i] = values.at(i);
            b.staleUpTo[i] = b.frames.last().number;
            // A frame that may still be applied puts the old value back.
            b.resendDue = b.resendDue || pending;
        }
    }
    b.console = values;
}

// Whether a frame that packs the old value of a field the console changed.
bool BlockFrames::stale(const Block& b, const Frame& f)
{
    for (int i = 0; i < BlockLayout::MaxValues; ++i)
        if ((b.kept & (1u << i)) && f.number <= b.staleUpTo[i])
            return true;
    return false;
}

// Once no frame of the block may still be applied, the block goes once more
// if one that packs an old value was applied after the console's change; a
// field is kept while a frame that packs its old value may still be echoed.
void BlockFrames::settle(Block& b)
{
    bool pending = false;
    for (const Frame& f : b.frames)
        pending = pending || f.pending();
    if (!pending && b.resendDue) {
        resends.append({b.kind->type, b.channel, b.kind->banded ? b.band : -1});
        b.resendDue = false;
    }
    for (int i = 0; i < BlockLayout::MaxValues; ++i) {
        if (!(b.kept & (1u << i)))
            continue;
        bool stale = false;
        for (const Frame& f : b.frames)
            stale = stale || f.number <= b.staleUpTo[i];
        if (!stale)
            b.kept &= ~(1u << i);
    }
}

void BlockFrames::built(const QByteArray& payload, const QByteArray& frame)
{
    BlockLayout::Block p;
    if (!holds.linkOpen() || !BlockLayout::parse(payload, &p))
        return;
    Block& b = blockOf(p);
    if (b.console.isEmpty())
        b.console = p.values;
    if (b.frames.size() >= MaxFrames)
        b.frames.remove(0);
    Frame f;
    f.values = p.values;
    f.built = frame;
    f.number = ++numbered;
    for (int i = 0; i < p.fields.size(); ++i)
        if (holds.ahead(p.fields.at(i)))
            f.ahead |= 1u << i;
    b.frames.append(f);
    // It packs the record, which holds the console's changes.
    b.resendDue = false;
}

void BlockFrames::replaced(const QByteArray& frame)
{
    Block* b = blockOf(frame);
    if (!b)
        return;
    for (int i = 0; i < b->frames.size(); ++i) {
        if (b->frames.at(i).built == frame) {
            b->frames.remove(i);
            settle(*b);
            return;
        }
    }
}

void BlockFrames::acknowledged(const QByteArray& frame, int transmissions)
{
    Block* b = blockOf(frame);
    if (!b)
        return;
    for (int i = 0; i < b->frames.size(); ++i) {
        Frame& f = b->frames[i];
        if (f.built != frame)
            continue;
        // A transmission more than the echoes in applies the frame once more.
        f.copies = qMax(transmissions, 1);
        if (f.echoes > 0 && f.echoes < f.copies && stale(*b, f))
            b->resendDue = true;
        if (f.echoes >= f.copies) {
            // Echoes beyond its transmissions were those of the next frame,
            // when it packs the same values.
            const int surplus = f.echoes - f.copies;
            const QVector<int> values = f.values;
            b->frames.remove(i);
            if (surplus > 0 && i < b->frames.size() && b->frames.at(i).values == values) {
                Frame& next = b->frames[i];
                next.echoes += surplus;
                if (next.copies > 0 && next.echoes >= next.copies)
                    b->frames.remove(i);
            }
        }
        settle(*b);
        return;
    }
}

unsigned BlockFrames::arrived(const QByteArray& payload)
{
    BlockLayout::Block p;
    if (!BlockLayout::parse(payload, &p))
        return 0;
    const QVector<Block*> blocksOf = reporting(p);
    // The echo of the oldest frame the console may still be applying: not
    // echoed for every transmission, or its transmissions not known yet.
    Block* echoed = nullptr;
    int at = -1;
    for (Block* b : blocksOf) {
        for (int i = 0; i < b->frames.size(); ++i) {
            const Frame& f = b->frames.at(i);
            if (f.values == p.values && (f.pending() || f.copies == 0)) {
                if (!echoed || f.number < echoed->frames.at(at).number) {
                    echoed = b;
                    at = i;
                }
                break;
            }
        }
    }
    if (!echoed) {
        unsigned keep = 0;
        for (Block* b : blocksOf) {
            consoleValues(*b, p.values);
            for (int i = 0; i < p.values.size(); ++i)
                if ((b->kept & (1u << i)) && p.values.at(i) != b->keptValue[i])
                    keep |= 1u << i;
            settle(*b);
        }
        return keep;
    }
    // The console answers in order: the frames before it are answered or never went out.
    echoed->frames.remove(0, at);
    Frame& f = echoed->frames.first();
    ++f.echoes;
    if (f.echoes > 1 && stale(*echoed, f))
        echoed->resendDue = true;
    unsigned keep = 0;
    for (int i = 0; i < p.values.size(); ++i)
        if ((echoed->kept & (1u << i)) && f.number <= echoed->staleUpTo[i])
            keep |= 1u << i;
    // Each echo is an application, in the console's order.
    for (Block* b : blocksOf)
        b->console = p.values;
    if (f.copies > 0 && f.echoes >= f.copies)
        echoed->frames.removeFirst();
    settle(*echoed);
    return keep;
}

void BlockFrames::consoleWrote()
{
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        Block& b = it.value();
        const QVector<FieldHold::Key> fields = b.kind->fields(b.channel, b.band);
        if (fields.isEmpty())
            continue;
        consoleValues(b, BlockLayout::recordValues(fields));
        settle(b);
    }
}

void BlockFrames::unlinked(int channel, int partner)
{
    struct Taken
    {
        BlockLayout::Block block;
        QVector<int> console;
    };
    QVector<Taken> taken;
    for (const Block& b : qAsConst(blocks)) {
        bool onLine = false;
        for (const Frame& f : b.frames)
            onLine = onLine || f.pending();
        if (!onLine || b.console.isEmpty() || (b.channel != channel && b.channel != partner))
            continue;
        Taken t;
        // The newest frame the console acknowledged, else what it reported last.
        t.console = b.console;
        for (const Frame& f : b.frames)
            if (f.copies > 0)
                t.console = f.values;
        t.block.kind = b.kind;
        t.block.channel = b.channel == channel ? partner : channel;
        t.block.band = b.band;
        t.block.fields = b.kind->fields(t.block.channel, b.band);
        if (t.block.fields.size() == t.console.size())
            taken << t;
    }
    // Which of the frames the console applied before it unlinked is not known
    // for sure: the channel goes out with what its record takes, its fields
    // stepped with the pair let go to it.
    for (const Taken& t : taken) {
        for (int i = 0; i < t.block.fields.size(); ++i) {
            t.block.fields.at(i).write(t.console.at(i));
            holds.end(t.block.fields.at(i));
        }
        blockOf(t.block).console = t.console;
        resends.append({t.block.kind->type, t.block.channel, t.block.kind->banded ? t.block.band : -1});
    }
}

QVector<BlockFrames::Resend> BlockFrames::takeResends()
{
    QVector<Resend> out;
    out.swap(resends);
    return out;
}

int BlockFrames::outstanding() const
{
    int n = 0;
    for (const Block& b : blocks)
        n += b.frames.size();
    return n;
}

void BlockFrames::reset()
{
    blocks.clear();
    resends.clear();
    numbered = 0;
}
