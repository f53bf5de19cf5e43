#include "consoleframing.h"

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
    static const QByteArray h = Wire::frameMarker();
    return h;
}

const QByteArray& ackMarker()
{
    static const QByteArray a = Wire::ackMarker();
    return a;
}

quint8 checksum(const QByteArray& payload)
{
    return Wire::checksum(payload);
}

QByteArray frame(quint8 id, const QByteArray& payload, bool corrupt)
{
    QByteArray f = Wire::frame(id, payload);
    if (corrupt)
        f[f.size() - 1] = char(quint8(f.at(f.size() - 1)) ^ 0x5a);
    return f;
}

QByteArray ack(quint8 id)
{
    return Wire::ack(id);
}

namespace {

// True when buf starts with marker, or is a beginning of it.
bool startsLike(const QByteArray& buf, const QByteArray& marker)
{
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
            if (length < 1 || length > MaxLength) {
                buf.remove(0, 1);
                continue;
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
        while (skip < buf.size() && buf.at(skip) != header().at(0) && buf.at(skip) != ackMarker().at(0))
            ++skip;
        buf.remove(0, skip);
    }
}

} // namespace ConsoleFraming
