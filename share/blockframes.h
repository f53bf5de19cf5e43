#ifndef BLOCKFRAMES_H
#define BLOCKFRAMES_H

// The block frames (compressor, gate, EQ band) the editor built and whose
// echo is not in yet, and what each packed. The console answers in order, its
// own changes among the echoes, so a block message that equals none of them is
// a change made on the console. The frames built before it still pack the old
// values of the fields the operator does not work; their echoes leave those
// fields on the console's value, and once the last of them is in, the block is
// sent once more (the console's values, and the operator's for the fields the
// operator works). A frame the link merged into a newer one is never echoed:
// the link reports it, and the echo of a later frame answers it too. A frame
// stays with the stereo pairing it was built under: its echo finds it after
// the channels are linked or unlinked.

#include <QByteArray>
#include <QVector>

namespace BlockFrames {

// A block frame as built, and its payload (code, channel, band, values).
void built(const QByteArray& payload, const QByteArray& frame);

// A frame as built (id and all) that the link replaced in its queue by a
// newer one of the same block: it never goes out, nor is it echoed.
void replaced(const QByteArray& frame);

// A block message from the console, before the record takes it: the fields
// (bit i for value i of the block) the record keeps instead of the message's.
unsigned arrived(const QByteArray& payload);

// The blocks to send once more, as AllData::buildCommand's type, channel and index.
struct Resend
{
    int type;
    int channel;
    int index;
};
QVector<Resend> takeResends();

// Frames built while the link is open reach the console; once it closes,
// no echo is awaited.
void linkOpened();
void linkClosed();

} // namespace BlockFrames

#endif // BLOCKFRAMES_H
