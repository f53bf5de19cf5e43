#include "frameparser.h"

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

int lengthField(const QByteArray& buf)
{
    return (int(quint8(buf.at(Wire::LengthOffset))) << 8) | int(quint8(buf.at(Wire::LengthOffset + 1)));
}

bool checksumOk(const QByteArray& frame, int length)
{
    return Wire::checksum(frame.constData() + Wire::PayloadOffset, length - 1)
        == quint8(frame.at(Wire::HeaderSize + length - 1));
}

FrameParser::Item frameItem(const QByteArray& frame, int length)
{
    FrameParser::Item item;
    item.kind = FrameParser::Item::Frame;
    item.id = quint8(frame.at(Wire::IdOffset));
    item.payload = frame.mid(Wire::PayloadOffset, length - 1);
    item.checksum = quint8(frame.at(Wire::HeaderSize + length - 1));
    return item;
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
    buffer.append(bytes);
}

bool FrameParser::next(Item* item)
{
    if (!ready.isEmpty()) {
        *item = ready.takeFirst();
        return true;
    }
    for (;;) {
        dropLeadingGarbage();
        if (matchesAt(buffer, 0, Wire::AckMarker, Wire::AckMarkerSize)) {
            if (buffer.size() < Wire::AckSize)
                return false;
            *item = ackItem(quint8(buffer.at(Wire::AckMarkerSize)));
            buffer.remove(0, Wire::AckSize);
            return true;
        }
        if (!matchesAt(buffer, 0, Wire::FrameMarker, Wire::MarkerSize))
            return false; // empty, or the start of a marker
        switch (takeFrame(item)) {
        case Taken:
            return true;
        case NeedMore:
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
    const int frameAt = buffer.indexOf(Wire::frameMarker());
    const int ackAt = buffer.indexOf(Wire::ackMarker());
    int start;
    if (frameAt < 0 && ackAt < 0) {
        const int keep = qMax(partialTail(buffer, Wire::FrameMarker, Wire::MarkerSize),
                              partialTail(buffer, Wire::AckMarker, Wire::AckMarkerSize));
        start = buffer.size() - keep;
    } else if (frameAt < 0 || (ackAt >= 0 && ackAt < frameAt)) {
        start = ackAt;
    } else {
        start = frameAt;
    }
    if (start > 0)
        buffer.remove(0, start);
}

// The buffer starts with a frame marker.
FrameParser::Result FrameParser::takeFrame(Item* item)
{
    if (buffer.size() < Wire::HeaderSize)
        return NeedMore;
    const int length = lengthField(buffer);
    if (length == 0) {
        buffer.remove(0, Wire::HeaderSize);
        return Skipped;
    }
    if (length > Wire::MaxLength)
        return takeRepairedFrame(item); // an acknowledgement may sit in the header
    if (buffer.size() < Wire::HeaderSize + length)
        return NeedMore;
    if (checksumOk(buffer, length)) {
        *item = frameItem(buffer, length);
        buffer.remove(0, Wire::HeaderSize + length);
        return Taken;
    }
    return takeRepairedFrame(item);
}

// A frame that failed its checksum is judged again with the acknowledgements
// cut out that may have been written into it; failing that, one byte is skipped.
FrameParser::Result FrameParser::takeRepairedFrame(Item* item)
{
    QByteArray clean = buffer.left(Wire::MarkerSize);
    QList<Item> acks;
    int need = Wire::HeaderSize;
    int length = -1;
    int j = Wire::MarkerSize;
    bool failed = false;
    while (clean.size() < need) {
        if (j >= buffer.size())
            return NeedMore;
        if (matchesAt(buffer, j, Wire::AckMarker, Wire::AckMarkerSize)) {
            if (j + Wire::AckSize > buffer.size())
                return NeedMore;
            if (acks.size() == MaxEmbeddedAcks) {
                failed = true;
                break;
            }
            acks.append(ackItem(quint8(buffer.at(j + Wire::AckMarkerSize))));
            j += Wire::AckSize;
            continue;
        }
        if (partialAt(buffer, j, Wire::AckMarker, Wire::AckMarkerSize))
            return NeedMore;
        clean.append(buffer.at(j));
        ++j;
        if (length < 0 && clean.size() == Wire::HeaderSize) {
            length = lengthField(clean);
            if (length == 0 || length > Wire::MaxLength) {
                failed = true;
                break;
            }
            need = Wire::HeaderSize + length;
        }
    }
    if (failed || acks.isEmpty() || !checksumOk(clean, length)) {
        buffer.remove(0, 1);
        return Skipped;
    }
    ready = acks;
    ready.append(frameItem(clean, length));
    buffer.remove(0, j);
    *item = ready.takeFirst();
    return Taken;
}

} // namespace communication
