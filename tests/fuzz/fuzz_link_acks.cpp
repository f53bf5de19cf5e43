// The link's acknowledgement account and its use of the receive parser (the
// awaited acknowledgement taken from behind a held frame, late
// acknowledgements of resent copies) against a console that acknowledges the
// copies it got late, out of turn or never, and sends frames of its own, cut
// off ones among them. Input: one operation per byte (low 3 bits), its upper
// bits and the bytes after it as arguments.
//
// Checked: every acknowledgement the parser hands out is one the console sent;
// a frame is done only on an acknowledgement the console sent for one of its
// own copies; with no cut frame in the stream every acknowledgement and every
// frame of the console comes out once, in order.

#include <QByteArray>
#include <QList>
#include <QVector>

#include <cstdint>
#include <cstdlib>
#include <deque>

#include "ackledger.h"
#include "frameparser.h"
#include "protocol.h"

using communication::AckLedger;
using communication::FrameParser;

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

struct Copy
{
    int serial;
    quint8 id;
};

struct Session
{
    AckLedger acks;
    FrameParser parser;
    QByteArray stream;   // console to PC, not yet read
    int nextSerial = 0;
    int nextId = 0;
    int inFlight = -1;   // serial of the frame in flight
    bool ledgerFull = false; // every id was owed: the oldest debt was given up
    QList<Copy> received; // copies the console has and has not acknowledged yet
    std::deque<int> acksSent[256]; // per id: serials acknowledged, not yet read
    QList<QByteArray> framesSent;
    bool cut = false;

    void transmit(bool lost)
    {
        if (!lost)
            received.append({inFlight, quint8(acks.frame().at(Wire::IdOffset))});
    }

    void reset()
    {
        acks.reset();
        parser.clear();
        stream.clear();
        inFlight = -1;
        ledgerFull = false;
        received.clear();
        for (auto& q : acksSent)
            q.clear();
        framesSent.clear();
    }

    // What the link does with the bytes it reads.
    void read(int n)
    {
        parser.feed(stream.left(n));
        stream.remove(0, n);
        FrameParser::Item item;
        for (;;) {
            parser.setAwaitedAck(acks.awaitedId());
            if (!parser.next(&item))
                break;
            if (item.kind == FrameParser::Item::Frame) {
                check(Wire::checksum(item.payload) == item.checksum);
                if (!cut) {
                    check(!framesSent.isEmpty() && framesSent.first() == item.payload);
                    framesSent.removeFirst();
                }
                continue;
            }
            std::deque<int>& sent = acksSent[item.id];
            check(!sent.empty());
            const int serial = sent.front();
            sent.pop_front();
            const int awaited = inFlight;
            if (acks.take(item.id)) {
                if (!ledgerFull)
                    check(serial == awaited);
                inFlight = -1;
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Session s;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        const int arg = b >> 3;
        switch (b & 7) {
        case 0: // the PC sends its next frame, when none is in flight (bit 3:
                // lost on the line; bits 4-7: ids skipped)
        case 1:
            if (s.inFlight < 0) {
                s.inFlight = s.nextSerial++;
                // Frames built meanwhile and merged away used ids too: the
                // next id sent is any a few ahead. Ids come round after 8
                // here rather than 250, so that they do within an input.
                s.nextId = (s.nextId + (arg >> 1)) % 8 + 1;
                int owedIds = 0;
                for (int id = 1; id <= Wire::MaxFrameId; ++id)
                    owedIds += s.acks.owed(id) > 0;
                s.ledgerFull = s.ledgerFull || owedIds == Wire::MaxFrameId;
                const QByteArray payload = QByteArray(1, char(DeviceCommand::Fader)) + QByteArray::number(s.inFlight);
                s.acks.start(Wire::frame(quint8(s.nextId), payload), Wire::ack(s.nextId));
                s.acks.sent();
                check(s.acks.frameAsBuilt() == Wire::frame(quint8(s.nextId), payload));
                s.transmit(arg & 1);
            }
            break;
        case 2: // the time-out: a resend, or the link gives up and closes
            if (s.inFlight >= 0) {
                s.acks.sent();
                if (s.acks.transmissions() > 3)
                    s.reset();
                else
                    s.transmit(arg & 1);
            }
            break;
        case 3: // the console acknowledges one of the copies it has
        case 4:
            if (!s.received.isEmpty()) {
                const Copy c = s.received.takeAt(arg % s.received.size());
                s.stream += Wire::ack(c.id);
                s.acksSent[c.id].push_back(c.serial);
            }
            break;
        case 5: { // the console sends a frame, or one cut off (bit 4)
            const int n = arg & 15;
            QByteArray payload(reinterpret_cast<const char*>(data + i + 1), int(qMin<size_t>(n, size - i - 1)));
            i += payload.size();
            // Bytes that would read as a marker are none the console sends.
            for (char& c : payload) {
                if (quint8(c) == Wire::AckMarker[0] || quint8(c) == Wire::FrameMarker[0])
                    c = char(quint8(c) - 1);
            }
            const QByteArray f = Wire::frame(quint8(arg), payload);
            if (arg & 16 && !payload.isEmpty()) {
                s.stream += f.left(Wire::HeaderSize + payload.size() / 2);
                s.cut = true;
            } else {
                s.stream += f;
                s.framesSent.append(payload);
            }
            break;
        }
        default: // the PC reads what has come, in reads of any size
            s.read(1 + arg * 3);
            break;
        }
    }
    s.read(s.stream.size());
    if (!s.cut) {
        check(s.framesSent.isEmpty());
        for (const auto& q : s.acksSent)
            check(q.empty());
    }
    return 0;
}
