// Receive parser throughput on a realistic console stream against a plain
// memcpy of the same bytes, and the cost of resynchronising through garbage.

#include "benchcommon.h"
#include "consolemodel.h"
#include "frameparser.h"
#include "protocol.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstring>

using communication::FrameParser;

namespace {

struct Stream
{
    QByteArray bytes;
    int frames = 0;
    int acks = 0;
};

// What reaches the PC in a busy session: status reports, parameter echoes,
// acknowledgements of the PC's frames and now and then line noise.
Stream realisticMix(int targetBytes)
{
    ConsoleModel console;
    console.reset();
    console.seedRandom(7);
    QRandomGenerator rng(11);
    Stream s;
    int id = 1;
    while (s.bytes.size() < targetBytes) {
        const int pick = int(rng.bounded(100));
        if (pick < 35) {
            console.updateMeters();
            s.bytes += Wire::frame(0, console.statusBlock());
            ++s.frames;
        } else if (pick < 75) {
            s.bytes += Wire::frame(quint8(id), console.randomEcho());
            id = id % Wire::MaxFrameId + 1;
            ++s.frames;
        } else if (pick < 98) {
            s.bytes += Wire::ack(int(rng.bounded(1, Wire::MaxFrameId + 1)));
            ++s.acks;
        } else {
            for (int n = int(rng.bounded(4, 40)); n > 0; --n)
                s.bytes += char(rng.bounded(256));
        }
    }
    return s;
}

struct Count
{
    int frames = 0;
    int acks = 0;
};

// The link always waits for some acknowledgement; one that never comes makes the
// parser look for it behind every incomplete frame.
constexpr int kAwaitedAck = 0xFB;

Count parseAll(const QByteArray& bytes, int chunk)
{
    FrameParser parser;
    parser.setAwaitedAck(kAwaitedAck);
    Count c;
    FrameParser::Item item;
    for (int at = 0; at < bytes.size(); at += chunk) {
        parser.feed(bytes.mid(at, chunk));
        while (parser.next(&item))
            ++(item.kind == FrameParser::Item::Frame ? c.frames : c.acks);
    }
    return c;
}

void copyAll(const QByteArray& bytes, int chunk, QByteArray& into)
{
    for (int at = 0; at < bytes.size(); at += chunk) {
        const int n = qMin(chunk, bytes.size() - at);
        std::memcpy(into.data() + at, bytes.constData() + at, size_t(n));
    }
    bench::keep(into.constData());
}

double mbPerSecond(qint64 bytes, qint64 ns)
{
    return ns > 0 ? double(bytes) / 1e6 / (double(ns) / 1e9) : 0;
}

void throughput()
{
    bench::heading(QStringLiteral("receive parser throughput (realistic mix)"));
    const Stream s = realisticMix(8 << 20);
    bench::note(QStringLiteral("%1 bytes: %2 frames, %3 acknowledgements, ~2% line noise")
                    .arg(s.bytes.size())
                    .arg(s.frames)
                    .arg(s.acks));
    QByteArray into(s.bytes.size(), '\0');
    for (int chunk : {1152, 65536}) {
        Count c;
        const qint64 parse = bench::bestOf(5, [&] { c = parseAll(s.bytes, chunk); });
        const qint64 copy = bench::bestOf(5, [&] { copyAll(s.bytes, chunk, into); });
        bench::figure(QStringLiteral("parser, %1-byte reads").arg(chunk), mbPerSecond(s.bytes.size(), parse),
                      QStringLiteral("MB/s"), QStringLiteral("memcpy"), mbPerSecond(s.bytes.size(), copy),
                      QStringLiteral("MB/s"));
        bench::note(QStringLiteral("delivered %1 of %2 frames, %3 of %4 acknowledgements")
                        .arg(c.frames)
                        .arg(s.frames)
                        .arg(c.acks)
                        .arg(s.acks));
    }
    bench::note(QStringLiteral("1152 bytes is one 100 ms tick at 115200 baud"));
}

// Garbage of one kind, n bytes long.
QByteArray garbage(int kind, int n)
{
    QRandomGenerator rng(5);
    QByteArray g;
    g.reserve(n + 16);
    const QByteArray marker = Wire::frameMarker();
    while (g.size() < n) {
        switch (kind) {
        case 0: // line noise
            g += char(rng.bounded(256));
            break;
        case 1: // false frame starts with a short length and a wrong checksum
            g += marker;
            g += QByteArray::fromHex("0100040102");
            g += char(0x55);
            break;
        case 2: // false frame starts that claim the longest accepted frame
            g += marker;
            g += char(1);
            g += char((Wire::MaxLength >> 8) & 0xFF);
            g += char(Wire::MaxLength & 0xFF);
            break;
        default: // acknowledgement markers without their id, and partial markers
            g += QByteArray::fromHex("6582c56735");
            break;
        }
    }
    g.truncate(n);
    return g;
}

// Nanoseconds until the frame behind n bytes of garbage comes out. *false
// counts the false starts that passed their 8-bit checksum by chance.
qint64 resyncNs(int kind, int n, int chunk, bool* delivered, int* falseFrames)
{
    const QByteArray good = Wire::frame(3, QByteArray::fromHex("0100be"));
    // The line goes on after the frame: a false start that claims more bytes
    // than the garbage left may hold it until they have arrived.
    const QByteArray bytes = garbage(kind, n) + good + QByteArray(Wire::HeaderSize + Wire::MaxLength, '\x5a');
    *delivered = false;
    return bench::bestWithin(3, 2000, [&] {
        FrameParser parser;
        parser.setAwaitedAck(kAwaitedAck);
        FrameParser::Item item;
        bool got = false;
        int others = 0;
        for (int at = 0; at < bytes.size(); at += chunk) {
            parser.feed(bytes.mid(at, chunk));
            while (parser.next(&item)) {
                if (item.kind != FrameParser::Item::Frame)
                    continue;
                if (item.id == 3 && item.payload == QByteArray::fromHex("0100be"))
                    got = true;
                else
                    ++others;
            }
        }
        *delivered = got;
        *falseFrames = others;
    });
}

void resync()
{
    bench::heading(QStringLiteral("resynchronising through garbage"));
    const char* kinds[] = {"line noise", "false short frames", "false longest frames", "partial markers"};
    const int sizes[] = {256 << 10, 512 << 10, 1 << 20};
    for (int kind = 0; kind < 4; ++kind) {
        for (int chunk : {1152, 1 << 22}) {
            double perByte[3] = {0, 0, 0};
            bool stopped = false;
            for (int i = 0; i < 3; ++i) {
                bool delivered = false;
                int falseFrames = 0;
                const qint64 ns = resyncNs(kind, sizes[i], chunk, &delivered, &falseFrames);
                perByte[i] = double(ns) / sizes[i];
                const QString label = QStringLiteral("%1, %2, %3 KB")
                                          .arg(QLatin1String(kinds[kind]))
                                          .arg(chunk > (1 << 20) ? QStringLiteral("one read")
                                                                 : QStringLiteral("%1-byte reads").arg(chunk))
                                          .arg(sizes[i] >> 10);
                bench::figure(label, double(ns) / 1e6, QStringLiteral("ms"));
                if (!delivered || falseFrames > 0)
                    bench::note(QStringLiteral("the frame after it %1; %2 false start(s) passed the 8-bit checksum")
                                    .arg(delivered ? QStringLiteral("came out") : QStringLiteral("was swallowed"))
                                    .arg(falseFrames));
                // Past this, the next doubling would take minutes.
                if (ns > qint64(30) * 1000 * 1000 * 1000) {
                    stopped = true;
                    break;
                }
            }
            if (stopped)
                bench::note(QStringLiteral("stopped: more than 30 s"));
            else
                bench::figure(QStringLiteral("  per-byte cost 1 MB vs 256 KB"), perByte[2], QStringLiteral("ns/B"),
                              QStringLiteral("256 KB"), perByte[0], QStringLiteral("ns/B"));
        }
    }
    bench::note(QStringLiteral("linear: the per-byte ratio stays near 1; one read = everything arrived between two ticks"));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bench::QuietDebug quiet;
    throughput();
    resync();
    return 0;
}
