#ifndef BLOCKFRAMES_H
#define BLOCKFRAMES_H

// The block frames (compressor, gate, EQ band) the editor built and whose
// echoes are not all in yet, and a model of each block as the console holds
// it, advanced in the console's order by its echoes and its own messages. The
// console applies and echoes each transmission of a frame, so a frame is
// answered once it has as many echoes as the link counted transmissions. A
// console message that differs on a field the operator is not ahead on both
// from the model and from every frame the console may have applied meanwhile
// is the console's change of that field: the frames built before it still
// pack the old value, so the record keeps the console's value through their
// echoes, and once the last of them is in, if one may have been applied after
// the change, the block goes once more (the console's values, and the
// operator's for the fields the operator works). A frame the link merged into
// a newer one is never sent. Frames stay with the channel they were built for;
// while it is stereo-linked, the console reports its block under either channel.

#include "blocklayout.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

class FieldHolds;

class BlockFrames
{
public:
    // holds: the operator's holds of the same records, whose link flag says
    // whether a frame reaches the console.
    explicit BlockFrames(FieldHolds& holds);

    // The block frames of the parameter tables, beside FieldHolds::ofTables().
    static BlockFrames& ofTables();

    // A block frame as built, and its payload (code, channel, band, values).
    void built(const QByteArray& payload, const QByteArray& frame);
    // A frame as built that the link replaced in its queue by a newer one of
    // the same block: it never goes out.
    void replaced(const QByteArray& frame);
    // A frame as built, acknowledged after that many transmissions.
    void acknowledged(const QByteArray& frame, int transmissions);

    // A block message from the console, before the record takes it: the fields
    // (bit i for value i of the block) the record keeps instead of the message's.
    unsigned arrived(const QByteArray& payload);
    // A console message other than a block's own (EQ reset, copy, recall,
    // dump, EQ block) has written the records: the blocks as the records hold
    // them now are the console's.
    void consoleWrote();
    // The console unlinked channel and partner: the one whose frames are not on
    // the line takes the block as the console held it last (its fields' holds
    // end), and goes out so.
    void unlinked(int channel, int partner);

    // The blocks to send once more, as AllData::buildCommand's type, channel and index.
    struct Resend
    {
        int type;
        int channel;
        int index;
    };
    QVector<Resend> takeResends();

    // Frames whose echoes are awaited, in all blocks.
    int outstanding() const;
    // At connect and at link close: nothing on the line, nothing known.
    void reset();

    // Bounded: a console that never echoes must not grow a block's list.
    static constexpr int MaxFrames = 64;

private:
    struct Frame
    {
        QVector<int> values;
        QByteArray built;  // id and all
        quint64 number = 0; // in the order built
        unsigned ahead = 0; // the fields the operator was ahead on when it was built
        int echoes = 0;
        int copies = 0;     // transmissions, once acknowledged; 0 unknown
        // It may still be applied: not echoed yet, or not for every transmission.
        bool pending() const { return echoes < qMax(copies, 1); }
    };

    struct Block
    {
        const BlockLayout::Kind* kind = nullptr;
        int channel = 0;
        int band = 0;
        QVector<Frame> frames; // oldest first
        QVector<int> console;  // the console's values as far as known; empty unknown
        unsigned kept = 0;     // fields the console changed while frames were out
        int keptValue[BlockLayout::MaxValues] = {};
        quint64 staleUpTo[BlockLayout::MaxValues] = {}; // frames up to this number pack the old value
        bool resendDue = false; // a frame packing an old value applied after the change
    };

    static quint32 keyOf(const BlockLayout::Kind* kind, int channel, int band);
    Block& blockOf(const BlockLayout::Block& b);
    Block* blockOf(const QByteArray& frame);
    QVector<Block*> reporting(const BlockLayout::Block& b);
    unsigned aheadFields(const Block& b) const;
    static bool stale(const Block& b, const Frame& f);
    void consoleValues(Block& b, const QVector<int>& values);
    void settle(Block& b);

    FieldHolds& holds;
    QHash<quint32, Block> blocks;
    QVector<Resend> resends;
    quint64 numbered = 0;
};

#endif // BLOCKFRAMES_H
