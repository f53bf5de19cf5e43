/*
 * Builds the console's outgoing frames and acknowledgements, and cuts the incoming byte stream
 * back into such items. A frame is the marker, an id, a big-endian length and the payload, closed
 * by a checksum byte that the length counts too. FrameReader gathers fed bytes in one buffer;
 * next() is to be called until it returns false, since one read may hold several items or part of
 * one.
 */
#include "consoleframing.h"
#include "consolelayout.h"

#include <QString>

namespace ConsoleFraming {

QString where(const char* file, int line)
{
    const char* base = file;
    for (const char* c = file; *c; ++c)
        if (*c == '/' || *c == '\\')
            base = c + 1;
    return QStringLiteral("[%1:%2]").arg(QLatin1String(base)).arg(line);
}

const QByteArray& header()
{
    static const QByteArray h("\xC5\x67\x35\x31\x31\x30", 6);
    return h;
}

const QByteArray& ackMarker()
{
    static const QByteArray a("\x65\x82\x48", 3);
    return a;
}

quint8 checksum(const QByteArray& payload)
{
    quint8 sum = 0;
    // Wraps at 256: F0 and 20 add up to 10. Id and length are not covered.
    for (char c : payload)
        sum = quint8(sum + quint8(c));
    return sum;
}

QByteArray frame(quint8 id, const QByteArray& payload, bool corrupt)
{
    // A payload of 300 bytes gives length 301, sent as 01 2D.
    const int length = payload.size() + 1;
    QByteArray f = header();
    f.append(char(id));
    f.append(char((length >> 8) & 0xff));
    f.append(char(length & 0xff));
    f.append(payload);
    f.append(char(checksum(payload) ^ (corrupt ? 0x5a : 0)));
    return f;
}

QByteArray ack(quint8 id)
{
    return ackMarker() + char(id);
}

int largestPcLength()
{
    // Measured once, with the extras on for the larger layout: 2 + 1438 + 1 = 1441.
    static const int n = [] {
        ConsoleState s;
        s.extras = true;
        // F2 00, the image, the checksum.
        return 2 + ConsoleLayout::measure([&s](auto& v) { ConsoleLayout::stateImage(v, s); }) + 1;
    }();
    return n;
}

namespace {

// True when buf starts with marker, or is a beginning of it.
bool startsLike(const QByteArray& buf, const QByteArray& marker)
{
    // Comparing only the common part lets a lone first marker byte count, so the reader waits for
    // the rest instead of skipping it.
    const int n = qMin(buf.size(), marker.size());
    return n > 0 && buf.left(n) == marker.left(n);
}

} // namespace

bool FrameReader::next(Item* item)
{
    for (;;) {
        if (buf.isEmpty())
            return false;
        if (startsLike(buf, header())) {
            if (buf.size() < HeaderSize)
                return false;
            const int length = (quint8(buf.at(7)) << 8) | quint8(buf.at(8));
            // A length beyond the limit would keep the reader waiting for bytes that may never
            // come.
            if (length < 1 || length > limit) {
                item->kind = Item::Bad;
                item->id = quint8(buf.at(6));
                buf.remove(0, 1);
                return true;
            }
            if (buf.size() < HeaderSize + length)
                return false;
            item->id = quint8(buf.at(6));
            item->payload = buf.mid(HeaderSize, length - 1);
            if (checksum(item->payload) == quint8(buf.at(HeaderSize + length - 1))) {
                item->kind = Item::Frame;
                buf.remove(0, HeaderSize + length);
            } else {
                // The length may be the broken part: resynchronise on the next byte.
                item->kind = Item::Bad;
                buf.remove(0, 1);
            }
            return true;
        }
        if (startsLike(buf, ackMarker())) {
            if (buf.size() < 4)
                return false;
            item->kind = Item::Ack;
            item->id = quint8(buf.at(3));
            item->payload.clear();
            buf.remove(0, 4);
            return true;
        }
        // Skip to the next byte that may begin a marker.
        int skip = 1;
        // Starting at 1 drops the byte that just failed both markers, so the loop always advances.
        while (skip < buf.size() && buf.at(skip) != header().at(0) && buf.at(skip) != ackMarker().at(0))
            ++skip;
        buf.remove(0, skip);
    }
}

} // namespace ConsoleFraming
