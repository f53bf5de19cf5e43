// Receive parser: arbitrary bytes in arbitrary reads. The first four input bytes
// choose where the stream is cut; the rest is the stream.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frameparser.h"
#include "protocol.h"

using communication::FrameParser;

namespace {

struct Item
{
    int kind;
    quint8 id;
    QByteArray payload;
    bool operator==(const Item& o) const { return kind == o.kind && id == o.id && payload == o.payload; }
};

void check(bool ok)
{
    if (!ok)
        abort();
}

void drain(FrameParser& parser, QList<Item>& out)
{
    FrameParser::Item item;
    while (parser.next(&item)) {
        if (item.kind == FrameParser::Item::Frame) {
            check(Wire::checksum(item.payload) == item.checksum);
            check(item.payload.size() < Wire::MaxLength);
        }
        out.append({int(item.kind), item.id, item.payload});
    }
    check(parser.buffered() <= FrameParser::MaxBuffered);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t seed;
    memcpy(&seed, data, 4);
    const QByteArray stream(reinterpret_cast<const char*>(data + 4), int(size - 4));

    FrameParser whole;
    whole.feed(stream);
    QList<Item> expected;
    drain(whole, expected);

    FrameParser chunked;
    QList<Item> got;
    int at = 0;
    while (at < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const int n = 1 + int((seed >> 16) % 64u);
        chunked.feed(QByteArray::fromRawData(stream.constData() + at, qMin(n, int(stream.size()) - at)));
        at += n;
        drain(chunked, got);
    }
    check(got == expected);

    // Without acknowledgement bytes in the stream every frame is there as sent.
    if (!stream.contains(Wire::ackMarker())) {
        for (const Item& i : expected)
            if (i.kind == FrameParser::Item::Frame)
                check(stream.contains(Wire::frame(i.id, i.payload)));
    }
    return 0;
}
