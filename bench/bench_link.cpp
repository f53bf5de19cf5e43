// The link against the console emulator over loopback TCP and over a pty pair
// paced at 115200 baud: acknowledged frames per second, the latency from
// onWrite to the frame on the wire, and a dragged fader (coalescing).

#include "alldata.h"
#include "benchcommon.h"
#include "communicationexecute.h"
#include "e2esupport.h"
#include "linkrig.h"

#include <QCoreApplication>
#include <QHash>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <memory>

using bench::LinkDriver;
using bench::Recorder;
using bench::WireFrame;

namespace {

// Drives one link first over TCP, then over a serial pty, with a recording tap or relay between it
// and the emulator. For each transport, run() measures a burst, single frames on an idle link and
// a fader drag, and each phase clears the shared Recorder and starts a new Sender. Latencies come
// from matching what the Recorder saw on the wire with the hand-over times a Sender kept, by id
// and payload. The drag instead looks up when each fader value was last set. Frames are built from
// AllData's static records, so a phase changes the record before it sends.
const double kTickMs = communication::CommunicationExecute::TickMs;
const double kLineBytesPerSecond = 11520; // 115200 baud, 8N1

// Frames handed to the link, by id and payload, with the time of the hand-over.
class Sender
{
public:
    explicit Sender(LinkDriver* d) : driver(d) {}

    void send(int type, int channel, int index = -1)
    {
        const QByteArray frame = AllData::buildCommand(type, channel, index);
        const QByteArray check = AllData::getCheck();
        if (frame.isEmpty())
            return;
        // Byte 6 is the id; the payload lies between 9 leading bytes and 1 trailing byte, so a
        // 13-byte frame has 3. The time is stored before the emit, so the entry exists even if the
        // link writes the frame during the signal.
        emitted[key(quint8(frame.at(6)), frame.mid(9, frame.size() - 10))].append(bench::nowMs());
        emit driver->CommunicationWrite(check, frame);
    }

    // Time the frame was handed over; -1 for a frame nobody sent.
    double handedOver(const WireFrame& f)
    {
        // Takes the oldest time under this key, so equal frames pair up in sending order. Each
        // call uses an entry up: ask once per wire frame, and a repeat of a frame sent once gives
        // -1.
        QList<double>& times = emitted[key(f.id, f.payload)];
        return times.isEmpty() ? -1 : times.takeFirst();
    }

private:
    // The id leads the key, so equal payloads under different ids stay apart.
    static QByteArray key(quint8 id, const QByteArray& payload) { return char(id) + payload; }
    // Not owned; it must outlive the Sender.
    LinkDriver* driver;
    QHash<QByteArray, QList<double>> emitted;
};

// First acknowledgement of id at or after t.
double ackTime(const Recorder& rec, quint8 id, double t)
{
    // An acknowledgement is matched by id and time alone, so this pairs correctly only while
    // frames of the same id are acknowledged one after the other.
    for (const WireFrame& a : rec.consoleAcks)
        if (a.id == id && a.atMs >= t)
            return a.atMs;
    return -1;
}

struct Transport
{
    QString name;
    // Selects the reference figures: the line rate counts only when this is true.
    bool serial = false;
};

void burst(LinkDriver& driver, Recorder& rec, const Transport& t)
{
    // Distinct coalescing keys, so that every frame must be sent.
    rec.clear();
    Sender sender(&driver);
    const qint64 bytesBefore = rec.pcBytes + rec.consoleBytes;
    int n = 0;
    for (int ch = 0; ch <= 21; ++ch, ++n)
        sender.send(3, ch);
    // n runs on from the first loop: 22 frames, then 18, make the 40 that the captions name.
    for (int ch = 0; ch <= 17; ++ch, ++n)
        sender.send(2, ch);
    const bool done = bench::waitUntil([&] { return rec.consoleAcks.size() >= n && rec.pcFrames.size() >= n; },
                                       n * 400 + 5000);
    QVector<double> queued;
    double firstAck = -1, lastAck = -1;
    double firstWire = -1, lastWire = -1;
    int matched = 0;
    qint64 frameBytes = 0;
    for (const WireFrame& f : rec.pcFrames) {
        const double at = sender.handedOver(f);
        // Frames this Sender did not emit are left out of the count, the sizes and the latencies.
        if (at < 0)
            continue;
        ++matched;
        frameBytes += Wire::MinFrameSize + f.payload.size();
        queued.append(f.atMs - at);
        const double ack = ackTime(rec, f.id, f.atMs);
        firstAck = firstAck < 0 ? ack : qMin(firstAck, ack);
        lastAck = qMax(lastAck, ack);
        firstWire = firstWire < 0 ? f.atMs : firstWire;
        lastWire = f.atMs;
    }
    // The rate below divides by lastAck - firstAck, so a burst without a positive span is reported
    // as incomplete instead.
    if (!done || matched != n || firstAck < 0 || lastAck <= firstAck) {
        bench::note(QStringLiteral("%1: burst incomplete (%2 of %3 frames seen)").arg(t.name).arg(matched).arg(n));
        return;
    }
    const double perExchange = double(rec.pcBytes + rec.consoleBytes - bytesBefore) / n;
    const double tickLimit = 1000.0 / kTickMs;
    // Stop and wait: a frame and its acknowledgement pass the line one after the
    // other (a 13-byte frame and a 4-byte acknowledgement: 17 byte times).
    const double frameSize = double(frameBytes) / matched;
    // Whole frames a second.
    const double lineLimit = std::floor(kLineBytesPerSecond / (frameSize + Wire::AckSize));
    const double limit = t.serial ? qMin(tickLimit, lineLimit) : tickLimit;
    // n acknowledgements span n - 1 intervals: 40 frames give 39.
    bench::figure(t.name + QStringLiteral(": acknowledged frames"), (n - 1) / ((lastAck - firstAck) / 1000.0),
                  QStringLiteral("/s"), QStringLiteral("limit"), limit, QStringLiteral("/s"));
    bench::figure(t.name + QStringLiteral(": spacing on the wire"), (lastWire - firstWire) / (n - 1),
                  QStringLiteral("ms"), QStringLiteral("tick"), kTickMs, QStringLiteral("ms"));
    bench::figure(t.name + QStringLiteral(": queued latency, last of 40"), bench::maxOf(queued) / 1000.0,
                  QStringLiteral("s"), QStringLiteral("40 ticks"), n * kTickMs / 1000.0, QStringLiteral("s"));
    bench::note(QStringLiteral("%1 bytes on the line per acknowledged frame (both ways, echo included)%2")
                    .arg(perExchange, 0, 'f', 1)
                    .arg(t.serial ? QStringLiteral("; frames of %1 bytes and their %2-byte acknowledgements one after "
                                                   "the other: the line alone would allow %3/s")
                                        .arg(frameSize, 0, 'f', 1)
                                        .arg(Wire::AckSize)
                                        .arg(lineLimit, 0, 'f', 0)
                                  : QString()));
}

void idleLatency(LinkDriver& driver, Recorder& rec, const Transport& t)
{
    rec.clear();
    Sender sender(&driver);
    QVector<double> latency;
    for (int i = 0; i < 20; ++i) {
        // Let the link take the last acknowledgement, so the frame finds it idle.
        const double until = bench::nowMs() + 2.5 * kTickMs;
        bench::waitUntil([&] { return bench::nowMs() > until; }, 1000);
        // Values 10 to 29 give each frame a payload of its own.
        AllData::inputData[5].fader = 10 + i;
        // Counted before the send, so a frame that reaches the recorder at once still ends the
        // wait.
        const int before = rec.pcFrames.size();
        sender.send(3, 5);
        // A frame that never shows up ends the series; the figures then cover the samples taken so
        // far.
        if (!bench::waitUntil([&] { return rec.pcFrames.size() > before; }, 2000))
            break;
        // A copy, because the wait for its acknowledgement may let the recorder append to
        // pcFrames.
        const WireFrame f = rec.pcFrames.last();
        const double at = sender.handedOver(f);
        if (at >= 0)
            latency.append(f.atMs - at);
        bench::waitUntil([&] { return ackTime(rec, f.id, f.atMs) >= 0; }, 2000);
    }
    // A 13-byte frame crossing the line; nothing to wait for on loopback.
    const double floor = t.serial ? 13 * 1000.0 / kLineBytesPerSecond : 0;
    bench::figure(t.name + QStringLiteral(": onWrite to wire, idle, median"), bench::median(latency),
                  QStringLiteral("ms"), QStringLiteral("line"), floor, QStringLiteral("ms"));
    bench::figure(t.name + QStringLiteral(": onWrite to wire, idle, max"), bench::maxOf(latency), QStringLiteral("ms"));
    bench::note(QStringLiteral("%1 frames, each sent with nothing in flight").arg(latency.size()));
}

void faderDrag(LinkDriver& driver, Recorder& rec, const Transport& t)
{
    const int ch = 3;
    const int changes = 1000;
    rec.clear();
    Sender sender(&driver);
    // One slot per fader value, holding when it was last set; -1 if it never was.
    QVector<double> changedAt(256, -1);
    int made = 0;
    const double t0 = bench::nowMs();
    // Declared after the locals its handler captures by reference, so it is destroyed before them.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // One change per millisecond of the drag, catching up after a late tick.
        const int due = qMin(changes, int(bench::nowMs() - t0) + 1);
        for (; made < due; ++made) {
            // Spreads 1000 changes over 0 to 255, so about four in a row share a value: changes 0
            // to 3 give 0, change 4 gives 1.
            const int v = made * 256 / changes;
            AllData::inputData[ch].fader = v;
            changedAt[v] = bench::nowMs();
            sender.send(3, ch);
        }
    });
    tick.start(1);
    bench::waitUntil([&] { return made >= changes; }, 10000);
    tick.stop();
    const double lastChange = bench::nowMs();
    const double dragMs = lastChange - t0;
    // Ten more ticks let a value still waiting in the link reach the wire before the frames are
    // counted.
    bench::waitUntil([&] { return bench::nowMs() > lastChange + 10 * kTickMs; }, 5000);

    int frames = 0;
    int lastValue = -1;
    double lastAt = -1;
    QVector<double> staleness;
    for (const WireFrame& f : rec.pcFrames) {
        // Keeps this channel's fader frames: 0x01, the channel, then the value, which as one byte
        // always fits changedAt.
        if (f.payload.size() < 3 || quint8(f.payload.at(0)) != 0x01 || quint8(f.payload.at(1)) != ch)
            continue;
        ++frames;
        lastValue = quint8(f.payload.at(2));
        lastAt = f.atMs;
        staleness.append(f.atMs - changedAt[lastValue]);
    }
    // The same integer formula as in the drag, for its last change: 999 * 256 / 1000 = 255.
    const int finalValue = (changes - 1) * 256 / changes;
    bench::figure(t.name + QStringLiteral(": fader drag, frames on wire"), frames, QStringLiteral("frames"),
                  QStringLiteral("changes"), changes, QStringLiteral(""));
    bench::figure(t.name + QStringLiteral(": fader drag, last frame stale by"), lastAt - lastChange,
                  QStringLiteral("ms"), QStringLiteral("tick"), kTickMs, QStringLiteral("ms"));
    bench::figure(t.name + QStringLiteral(": fader drag, worst staleness"), bench::maxOf(staleness),
                  QStringLiteral("ms"), QStringLiteral("2 ticks"), 2 * kTickMs, QStringLiteral("ms"));
    bench::note(QStringLiteral("drag took %1 ms; last value on the wire %2, final value %3%4")
                    .arg(dragMs, 0, 'f', 0)
                    .arg(lastValue)
                    .arg(finalValue)
                    .arg(lastValue == finalValue ? QString() : QStringLiteral("  FINAL VALUE LOST")));
    bench::note(QStringLiteral("without coalescing the 1000 frames would need %1 s at one per tick")
                    .arg(changes * kTickMs / 1000.0, 0, 'f', 0));
}

void run(LinkDriver& driver, Recorder& rec, const Transport& t)
{
    bench::heading(QStringLiteral("link over ") + t.name);
    burst(driver, rec, t);
    idleLatency(driver, rec, t);
    faderDrag(driver, rec, t);
    // Frees the driver to be opened on the next transport.
    driver.close();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    bench::QuietDebug quiet;
    AllData::loadDefaults();
    LinkDriver driver;

    {
        // The block ends this emulator and its tap before the serial part starts another.
        e2e::Emulator emulator;
        if (!emulator.start()) {
            bench::note(QStringLiteral("the emulator did not start: ") + QStringLiteral(ORVEK_EMULATOR_PATH));
            return 1;
        }
        Recorder rec;
        // The link connects to the tap's port, not the emulator's, so its traffic gets recorded.
        // The tap keeps a pointer to rec, which is declared first and so outlives it.
        bench::TcpTap tap(emulator.port(), &rec);
        if (!driver.openTcp(tap.port())) {
            bench::note(QStringLiteral("the link did not connect over TCP"));
            return 1;
        }
        run(driver, rec, {QStringLiteral("tcp"), false});
    }

    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) {
        bench::note(QStringLiteral("socat not found: serial part skipped"));
        // A missing socat is no failure, since the TCP figures are already printed.
        return 0;
    }
    // Two pairs in a chain: the link opens editorSide.a, the relay joins editorSide.b to
    // consoleSide.a, and the emulator opens consoleSide.b.
    e2e::PtyPair editorSide, consoleSide;
    if (!editorSide.start() || !consoleSide.start()) {
        bench::note(QStringLiteral("socat did not make the pty pairs"));
        return 1;
    }
    e2e::Emulator emulator;
    if (!emulator.start({}, consoleSide.b())) {
        bench::note(QStringLiteral("the emulator did not open its pty"));
        return 1;
    }
    Recorder rec;
    bench::SerialRelay relay(editorSide.b(), consoleSide.a(), &rec);
    if (!relay.isOpen() || !driver.openSerial(editorSide.a())) {
        bench::note(QStringLiteral("the link did not open the pty"));
        return 1;
    }
    run(driver, rec, {QStringLiteral("pty 115200"), true});
    return 0;
}
