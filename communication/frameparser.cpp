#include "frameparser.h"

#include <algorithm>

namespace communication {

namespace {

bool matchesAt(const QByteArray& buf, int pos, const quint8* pattern, int n)
{
    if (pos < 0 || pos + n > buf.size())
        return false;
    for (int i = 0; i < n; ++i)
        if (quint8(buf.at(pos + i)) != pattern[i])
            return false;
    return true;
}

// Bytes from pos to the end of buf start the pattern, but do not complete it.
bool partialAt(const QByteArray& buf, int pos, const quint8* pattern, int n)
{
    const int rest = buf.size() - pos;
    return rest > 0 && rest < n && matchesAt(buf, pos, pattern, rest);
}

// Length of the longest tail of buf that begins the pattern.
int partialTail(const QByteArray& buf, const quint8* pattern, int n)
{
    for (int k = qMin(n - 1, buf.size()); k > 0; --k)
        if (matchesAt(buf, buf.size() - k, pattern, k))
            return k;
    return 0;
}

// The frame helpers read the frame that starts at offset at of buf.
int lengthField(const QByteArray& buf, int at = 0)
{
    return (int(quint8(buf.at(at + Wire::LengthOffset))) << 8) | int(quint8(buf.at(at + Wire::LengthOffset + 1)));
}

bool checksumOk(const QByteArray& buf, int length, int at = 0)
{
    return Wire::checksum(buf.constData() + at + Wire::PayloadOffset, length - 1)
        == quint8(buf.at(at + Wire::HeaderSize + length - 1));
}

FrameParser::Item frameItem(const QByteArray& buf, int length, int at = 0)
{
    FrameParser::Item item;
    item.kind = FrameParser::Item::Frame;
    item.id = quint8(buf.at(at + Wire::IdOffset));
    item.payload = buf.mid(at + Wire::PayloadOffset, length - 1);
    item.checksum = quint8(buf.at(at + Wire::HeaderSize + length - 1));
    return item;
}

// The two markers as byte arrays, made once: looking for them is done for
// every item taken.
const QByteArray& frameMarkerBytes()
{
    static const QByteArray marker = Wire::frameMarker();
    return marker;
}

const QByteArray& ackMarkerBytes()
{
    static const QByteArray marker = Wire::ackMarker();
    return marker;
}

FrameParser::Item ackItem(quint8 id)
{
    FrameParser::Item item;
    item.kind = FrameParser::Item::Ack;
    item.id = id;
    return item;
}

} // namespace

void FrameParser::feed(const QByteArray& bytes)
{
    compact();
    buffer.append(bytes);
}

void FrameParser::clear()
{
    buffer.clear();
    ready.clear();
    head = 0;
    frameSearch = MarkerSearch();
    ackSearch = MarkerSearch();
    base = 0;
    ackPeekTo = 0;
    peekedAcks.clear();
    markerScanTo = 0;
    unjudged = decltype(unjudged)();
    goodStarts.clear();
    goodFront = 0;
}

// Consumed bytes are dropped once per feed or when parsing waits for more,
// never byte by byte from the front.
void FrameParser::compact()
{
    if (head == 0)
        return;
    buffer.remove(0, head);
    frameSearch.shift(head);
    ackSearch.shift(head);
    base += head;
    head = 0;
    while (!peekedAcks.isEmpty() && peekedAcks.first() < base)
        peekedAcks.removeFirst();
}

void FrameParser::MarkerSearch::shift(int n)
{
    if (found >= 0)
        found -= n;
    searchedTo = qMax(0, searchedTo - n);
}

// Position of the next marker at or after head, or -1. Bytes already searched
// are not searched again, so skipping through garbage stays linear.
int FrameParser::findMarker(MarkerSearch& search, const QByteArray& marker)
{
    if (search.found >= head)
        return search.found;
    const int from = qMax(head, search.searchedTo - (int(marker.size()) - 1));
    search.found = buffer.indexOf(marker, from);
    search.searchedTo = search.found >= 0 ? search.found + int(marker.size()) : int(buffer.size());
    return search.found;
}

bool FrameParser::next(Item* item)
{
    if (!ready.isEmpty()) {
        *item = ready.takeFirst();
        return true;
    }
    for (;;) {
        dropLeadingGarbage();
        if (matchesAt(buffer, head, Wire::AckMarker, Wire::AckMarkerSize)) {
            if (buffer.size() - head < Wire::AckSize) {
                compact();
                return false;
            }
            const bool handedOut = peeked(base + head);
            *item = ackItem(quint8(buffer.at(head + Wire::AckMarkerSize)));
            head += Wire::AckSize;
            if (!handedOut)
                return true;
            continue;
        }
        if (!matchesAt(buffer, head, Wire::FrameMarker, Wire::MarkerSize)) {
            compact();
            return false; // empty, or the start of a marker
        }
        switch (takeFrame(item)) {
        case Taken:
            return true;
        case NeedMore:
            compact();
            return false;
        case Skipped:
            break;
        }
    }
}

// Everything before the first frame or acknowledgement marker goes; a tail that
// may grow into one stays.
void FrameParser::dropLeadingGarbage()
{
    const int frameAt = findMarker(frameSearch, frameMarkerBytes());
    const int ackAt = findMarker(ackSearch, ackMarkerBytes());
    int start;
    if (frameAt < 0 && ackAt < 0) {
        const int rest = int(buffer.size()) - head;
        const int keep = qMin(rest, qMax(partialTail(buffer, Wire::FrameMarker, Wire::MarkerSize),
                                         partialTail(buffer, Wire::AckMarker, Wire::AckMarkerSize)));
        start = int(buffer.size()) - keep;
    } else if (frameAt < 0 || (ackAt >= 0 && ackAt < frameAt)) {
        start = ackAt;
    } else {
        start = frameAt;
    }
    if (start > head)
        head = start;
}

// The buffer starts with a frame marker.
FrameParser::Result FrameParser::takeFrame(Item* item)
{
    const int available = int(buffer.size()) - head;
    if (available < Wire::HeaderSize)
        return NeedMore;
    const int length = lengthField(buffer, head);
    if (length == 0) {
        head += Wire::HeaderSize;
        return Skipped;
    }
    if (length > Wire::MaxLength) { // an acknowledgement may sit in the header
        if (!ackWithin(Wire::HeaderSize))
            return skipByte();
        const Result r = takeRepairedFrame(item);
        return r == NeedMore && takeAwaitedAck(item) ? Taken : r;
    }
    if (goodFrameWithin(head + Wire::HeaderSize + length))
        return skipByte();
    if (available < Wire::HeaderSize + length) // meanwhile the awaited acknowledgement may pass
        return takeAwaitedAck(item) ? Taken : NeedMore;
    if (checksumOk(buffer, length, head)) {
        *item = frameItem(buffer, length, head);
        head += Wire::HeaderSize + length;
        return Taken;
    }
    if (!ackWithin(Wire::HeaderSize + length))
        return skipByte();
    const Result r = takeRepairedFrame(item);
    return r == NeedMore && takeAwaitedAck(item) ? Taken : r;
}

// Lists the frame starts in the bytes that came since the last call, and judges
// those that end before last once their bytes are there; the ones that pass
// their checksum are kept until parsing has passed them. A frame is judged only
// when some claim ends after it, so frames read in turn are summed only once.
void FrameParser::judgeFrameStarts(qint64 last)
{
    const QByteArray& marker = frameMarkerBytes();
    int rel = int(qMax(markerScanTo, base + head) - base);
    while (base + rel < last) {
        const int at = int(buffer.indexOf(marker, rel));
        if (at < 0) {
            markerScanTo = qMax(base + rel, base + buffer.size() - (Wire::MarkerSize - 1));
            break;
        }
        if (base + at >= last || at + Wire::HeaderSize > buffer.size()) {
            markerScanTo = base + at; // past the claim, or its length has not arrived
            break;
        }
        rel = at + 1;
        markerScanTo = base + rel;
        const int length = lengthField(buffer, at);
        if (length > 0 && length <= Wire::MaxLength)
            unjudged.push({base + at + Wire::HeaderSize + length, base + at});
    }
    const qint64 have = base + buffer.size();
    while (!unjudged.empty() && unjudged.top().end < last && unjudged.top().end <= have) {
        const Start f = unjudged.top();
        unjudged.pop();
        if (f.at <= base + head)
            continue;
        if (!checksumOk(buffer, int(f.end - f.at) - Wire::HeaderSize, int(f.at - base)))
            continue;
        // Frames end in the order they start unless they overlap.
        auto pos = goodStarts.end();
        while (pos != goodStarts.begin() + goodFront && (pos - 1)->at > f.at)
            --pos;
        goodStarts.insert(pos, f);
    }
}

// A damaged length must not hold back what follows: a good frame that starts
// inside the claim of the frame at head and ends before it shows the header to
// be false. Judged the same whether or not the claim has all arrived, so the
// outcome does not depend on how the stream was cut into reads.
bool FrameParser::goodFrameWithin(int end)
{
    const qint64 from = base + head;
    const qint64 last = base + end;
    judgeFrameStarts(last);
    while (goodFront < goodStarts.size() && goodStarts.at(goodFront).at <= from)
        ++goodFront;
    if (goodFront > 256 && goodFront * 2 > goodStarts.size()) {
        goodStarts.erase(goodStarts.begin(), goodStarts.begin() + goodFront);
        goodFront = 0;
    }
    for (int i = goodFront; i < goodStarts.size() && goodStarts.at(i).at < last; ++i)
        if (goodStarts.at(i).end < last)
            return true;
    return false;
}

// The awaited acknowledgement behind the header at head, each found only once.
bool FrameParser::takeAwaitedAck(Item* item)
{
    if (awaitedAck < 0)
        return false;
    qint64 pos = qMax(ackPeekTo, base + head + Wire::MarkerSize);
    const QByteArray& marker = ackMarkerBytes();
    for (;;) {
        const int at = int(buffer.indexOf(marker, int(pos - base)));
        if (at < 0) {
            ackPeekTo = qMax(pos, base + buffer.size() - (Wire::AckMarkerSize - 1));
            return false;
        }
        if (at + Wire::AckSize > buffer.size()) {
            ackPeekTo = base + at;
            return false;
        }
        pos = base + at + Wire::AckSize;
        const quint8 id = quint8(buffer.at(at + Wire::AckMarkerSize));
        if (id == awaitedAck) {
            ackPeekTo = pos;
            peekedAcks.append(base + at);
            *item = ackItem(id);
            return true;
        }
    }
}

bool FrameParser::peeked(qint64 at) const
{
    return peekedAcks.contains(at);
}

FrameParser::Result FrameParser::skipByte()
{
    ++head;
    return Skipped;
}

// False only when the first n bytes from head have all arrived and no
// acknowledgement starts among them, so that no repair can succeed; this keeps
// a stream of false frame starts from costing a repair walk each.
bool FrameParser::ackWithin(int n)
{
    const int ackAt = findMarker(ackSearch, ackMarkerBytes());
    if (ackAt >= 0)
        return ackAt < head + n;
    return int(buffer.size()) - head < n + Wire::AckMarkerSize - 1;
}

// A frame that failed its checksum is judged again with the acknowledgements
// cut out that may have been written into it; failing that, one byte is skipped.
FrameParser::Result FrameParser::takeRepairedFrame(Item* item)
{
    // Walked once without copying, the sum kept on the way: most claims fail
    // and cost no allocation.
    quint8 header[Wire::HeaderSize];
    std::copy(Wire::FrameMarker, Wire::FrameMarker + Wire::MarkerSize, header);
    int cutAt[MaxEmbeddedAcks];
    int need = Wire::HeaderSize;
    int taken = Wire::MarkerSize; // bytes of the frame with the acknowledgements cut out
    int length = -1;
    int cut = 0;
    quint8 sum = 0;
    int j = head + Wire::MarkerSize;
    const QByteArray& marker = ackMarkerBytes();
    int nextAck = int(buffer.indexOf(marker, j));
    const char* bytes = buffer.constData();
    while (taken < need) {
        if (j == nextAck) {
            if (j + Wire::AckSize > buffer.size())
                return NeedMore;
            if (cut == MaxEmbeddedAcks)
                return skipByte();
            cutAt[cut++] = j;
            j += Wire::AckSize;
            nextAck = int(buffer.indexOf(marker, j));
            continue;
        }
        // Up to the next acknowledgement, or to a tail that may become one.
        int stop = nextAck;
        if (stop < 0) {
            if (j >= buffer.size() || partialAt(buffer, j, Wire::AckMarker, Wire::AckMarkerSize))
                return NeedMore;
            stop = qMax(j + 1, int(buffer.size()) - partialTail(buffer, Wire::AckMarker, Wire::AckMarkerSize));
        }
        const int run = qMin(stop - j, need - taken);
        for (int k = 0; k < run; ++k, ++taken) {
            const quint8 b = quint8(bytes[j + k]);
            if (taken < Wire::HeaderSize)
                header[taken] = b;
            else if (taken < need - 1)
                sum = quint8(sum + b);
            else if (b != sum)
                return skipByte();
        }
        j += run;
        if (length < 0 && taken == Wire::HeaderSize) {
            length = (int(header[Wire::LengthOffset]) << 8) | int(header[Wire::LengthOffset + 1]);
            if (length == 0 || length > Wire::MaxLength)
                return skipByte();
            need = Wire::HeaderSize + length;
        }
    }
    if (cut == 0)
        return skipByte();
    QByteArray clean;
    clean.reserve(need);
    int from = head;
    ready.clear();
    for (int k = 0; k < cut; ++k) {
        clean.append(bytes + from, cutAt[k] - from);
        from = cutAt[k] + Wire::AckSize;
        if (!peeked(base + cutAt[k]))
            ready.append(ackItem(quint8(buffer.at(cutAt[k] + Wire::AckMarkerSize))));
    }
    clean.append(bytes + from, j - from);
    ready.append(frameItem(clean, length));
    head = j;
    *item = ready.takeFirst();
    return Taken;
}

} // namespace communication
