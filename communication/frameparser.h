#ifndef FRAMEPARSER_H
#define FRAMEPARSER_H

// Receive side of the wire protocol, free of any device or thread: bytes go in,
// acknowledgements and checked frames come out in stream order.

#include <QByteArray>
#include <QList>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <queue>
#include <vector>

#include "protocol.h"

namespace communication {

class FrameParser
{
public:
    struct Item
    {
        enum Kind { Ack, Frame };
        Kind kind = Ack;
        quint8 id = 0;
        QByteArray payload; // frames: command byte first, checksum removed
        quint8 checksum = 0; // frames: the checksum byte as received
    };

    // Acknowledgements cut out of a damaged frame before it is judged again.
    static constexpr int MaxEmbeddedAcks = 16;
    // Most bytes held while waiting for the rest of a frame.
    static constexpr int MaxBuffered = Wire::HeaderSize + Wire::MaxLength + Wire::AckSize * (MaxEmbeddedAcks + 1);

    void feed(const QByteArray& bytes);
    // The acknowledgement the sender waits for (-1 none). While a frame is still
    // incomplete it is taken from the bytes behind the frame's header.
    void setAwaitedAck(int id) { awaitedAck = id; }
    // Takes the next acknowledgement or good frame; false when more bytes are
    // needed.
    bool next(Item* item);
    int buffered() const { return int(buffer.size()) - head; }
    void clear();

private:
    enum Result { NeedMore, Taken, Skipped };
    Result takeFrame(Item* item);
    Result takeRepairedFrame(Item* item);
    void dropLeadingGarbage();
    void compact();
    Result skipByte();
    bool ackWithin(int n);
    bool goodFrameWithin(int end);
    void judgeFrameStarts(qint64 last);
    bool takeAwaitedAck(Item* item);
    bool peeked(qint64 at) const;

    // Where a marker was last found, and how far the buffer has been searched.
    struct MarkerSearch
    {
        int found = -1;
        int searchedTo = 0;
        void shift(int n);
    };
    int findMarker(MarkerSearch& search, const QByteArray& marker);

    QByteArray buffer;
    int head = 0; // first byte not yet consumed
    MarkerSearch frameSearch;
    MarkerSearch ackSearch;
    // Acknowledgements taken out of a repaired frame, handed out before it.
    QList<Item> ready;

    // Looking inside a frame's claim; positions count from the start of the
    // stream, so they survive compaction.
    qint64 base = 0;           // stream position of buffer[0]
    int awaitedAck = -1;
    qint64 ackPeekTo = 0;      // searched for the awaited acknowledgement up to here
    QList<qint64> peekedAcks;  // acknowledgements already handed out, ascending
    qint64 markerScanTo = 0;   // searched for frame starts up to here
    struct Start
    {
        qint64 end; // one past the checksum
        qint64 at;
        bool operator>(const Start& o) const { return end > o.end; }
    };
    // Frame starts not judged yet, the nearest end first.
    std::priority_queue<Start, std::vector<Start>, std::greater<Start>> unjudged;
    // Frames with a right checksum, by start; those before goodFront are passed.
    QVector<Start> goodStarts;
    int goodFront = 0;
};

} // namespace communication

#endif // FRAMEPARSER_H
