/*
 * Runs the editor's main window against an emulator process and lets a test watch the traffic
 * between them. Rig starts the emulator, puts TcpTap in front of its port and opens the window
 * with settings that point at the tap, so each step needs the port found by the one before. The
 * taps relay bytes on threads of their own and time-stamp parsed frames under a lock, so traffic
 * flows while the test thread blocks. The emulator takes text commands on stdin and answers on
 * stdout. Its records are compared field by field with the editor's AllData globals, after helpers
 * have waited for both sides to settle.
 */
#include "e2esupport.h"
#include "testtime.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "consolelayout.h"
#include "mainview.h"
#include "mainwindow.h"
#include "portscan.h"
#include "protocol.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSerialPort>
#include <QSlider>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <iterator>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace e2e {

namespace {
const QByteArray kHeader = Wire::frameMarker();
const QByteArray kAck = Wire::ackMarker();
} // namespace

// Spaces are only for readability: hex("01 15") gives the two bytes 0x01 and 0x15.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Milliseconds since the first call. The one static clock is shared by every thread, so times of
// message boxes and of frames in either direction can be compared.
qint64 now()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Changes the current directory of the whole process, so two of these must be destroyed in reverse
// order of creation. The old path is saved before anything else. If the directory could not be
// made, the current directory stays as it was.
SettingsDir::SettingsDir(quint16 port)
    : oldCwd(QDir::currentPath())
{
    if (!dir.isValid())
        return;
    write(dir.path(), QStringLiteral("127.0.0.1"), QString::number(port));
    ok = QDir::setCurrent(dir.path());
}

// Leaves the directory before the members, dir among them, are destroyed.
SettingsDir::~SettingsDir()
{
    QDir::setCurrent(oldCwd);
}

void SettingsDir::write(const QString& dirPath, const QString& ip, const QString& port)
{
    QDir(dirPath).mkpath(QStringLiteral("translations"));
    QFile f(dirPath + QStringLiteral("/translations/user.ini"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QStringLiteral("[config]\nlanguage=0\nIP=%1\nPORT=%2\n").arg(ip, port).toUtf8());
}

// A timer can watch for modal boxes because a box's own nested event loop still delivers timeouts
// while the code that opened it is blocked.
BoxWatcher::BoxWatcher(QObject* parent)
    : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &BoxWatcher::poll);
    timer.start(20);
}

void BoxWatcher::poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box may still be open at the next poll, 20 ms later. The property marks it as seen, so it
    // is recorded and answered once.
    if (!box || !box->isVisible() || box->property("e2eSeen").toBool())
        return;
    box->setProperty("e2eSeen", true);
    BoxRecord r;
    r.title = box->windowTitle();
    r.text = box->text();
    r.icon = box->icon();
    r.buttons = box->standardButtons();
    r.hasParent = box->parentWidget() != nullptr;
    r.at = now();
    boxes.append(r);
    // A box that lacks the wanted button is answered with its first one, so that the test does not
    // hang on it.
    QAbstractButton* b = box->button(answer);
    if (!b && !box->buttons().isEmpty())
        b = box->buttons().first();
    // The click waits for the next turn of the event loop, outside this poll. The button is the
    // context object, so the click is dropped if the button is destroyed first.
    if (b)
        QTimer::singleShot(0, b, &QAbstractButton::click);
}

int BoxWatcher::count(const QString& text) const
{
    int n = 0;
    for (const BoxRecord& r : boxes)
        n += r.text == text ? 1 : 0;
    return n;
}

QStringList BoxWatcher::texts() const
{
    QStringList l;
    for (const BoxRecord& r : boxes)
        l << r.text;
    return l;
}

// Takes a stream cut at arbitrary places and appends an event for each complete frame or
// acknowledgement. A remainder stays in buf until more bytes arrive, so an event's time is when
// its last byte was fed, not its first.
void WireParser::feed(const QByteArray& bytes)
{
    buf.append(bytes);
    for (;;) {
        if (buf.startsWith(kHeader)) {
            if (buf.size() < 9)
                return;
            // The length is big-endian and counts the bytes after offset 8. With 00 03 in bytes 7
            // and 8, the frame is complete at 12 bytes. The quint8 casts keep bytes from 0x80 up
            // from turning negative.
            const int len = (quint8(buf[7]) << 8) | quint8(buf[8]);
            if (buf.size() < 9 + len)
                return;
            WireEvent e;
            e.at = now();
            e.id = quint8(buf[6]);
            // The last counted byte is not part of the payload: a length of 3 gives the 2 bytes at
            // offsets 9 and 10. A length of 0 has no such byte and gives an empty payload.
            e.payload = len > 0 ? buf.mid(9, len - 1) : QByteArray();
            events.append(e);
            buf.remove(0, 9 + len);
        } else if (buf.startsWith(kAck)) {
            if (buf.size() < 4)
                return;
            WireEvent e;
            e.at = now();
            e.ack = true;
            e.id = quint8(buf[3]);
            events.append(e);
            buf.remove(0, 4);
        } else if (buf.isEmpty() || kHeader.startsWith(buf) || kAck.startsWith(buf)) {
            // What is left may be the start of either marker, so it is kept for the next call.
            return;
        } else {
            // No marker can start here. Dropping one byte at a time finds the next marker without
            // skipping over it.
            buf.remove(0, 1);
        }
    }
}

QList<QByteArray> WireParser::frames() const
{
    QList<QByteArray> l;
    for (const WireEvent& e : events)
        if (!e.ack)
            l << e.payload;
    return l;
}

int WireParser::count(const QByteArray& payload) const
{
    int n = 0;
    for (const WireEvent& e : events)
        n += (!e.ack && e.payload == payload) ? 1 : 0;
    return n;
}

// Events are stored in order of arrival, so the first match is the earliest. -1 means the payload
// has not been seen, as 0 is a possible time.
qint64 WireParser::firstAt(const QByteArray& payload) const
{
    for (const WireEvent& e : events)
        if (!e.ack && e.payload == payload)
            return e.at;
    return -1;
}

// The part of TcpTap that lives in the worker thread. Sockets and server are touched in that
// thread only; other threads read the parsers under lock and the flags through atomics.
struct TcpTap::Wire : QObject
{
    quint16 upstream = 0;
    quint16 port = 0;
    QTcpServer* server = nullptr;
    // Guarded pointers, because drop() deletes the sockets later and the pointers must then read
    // as null.
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> console;
    mutable QMutex lock;
    WireParser pcParser;
    WireParser consoleParser;
    std::atomic<int> accepted{0};
    std::atomic<bool> connected{false};
    std::atomic<bool> forwardToPc{true};

    void listen()
    {
        // Created here rather than in the constructor, so that the server belongs to the thread
        // that runs listen().
        server = new QTcpServer(this);
        connect(server, &QTcpServer::newConnection, this, [this] { onNewConnection(); });
        // Port 0 lets the system choose a free port, which is read back on the next line.
        server->listen(QHostAddress(QHostAddress::LocalHost), 0);
        port = server->serverPort();
    }

    void onNewConnection()
    {
        while (QTcpSocket* s = server->nextPendingConnection()) {
            ++accepted;
            // One client at a time: a new connection replaces the old one. This has to come before
            // client is reassigned, since drop() acts on whatever client points to.
            drop();
            client = s;
            connected = true;
            connect(s, &QTcpSocket::readyRead, this, [this] { fromClient(); });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                // Only the current client may clear the flag; a late signal from a replaced socket
                // must not.
                if (client == s)
                    connected = false;
            });
            // An upstream of 0 means there is no console behind the tap, and fromClient() then
            // answers in its place.
            if (upstream) {
                console = new QTcpSocket(this);
                connect(console.data(), &QTcpSocket::readyRead, this, [this] { fromUpstream(); });
                QTcpSocket* c = console;
                // Closing either side closes the other, so each end sees the line go down. The
                // socket acted on is the context, which removes the connection when that socket is
                // destroyed.
                connect(c, &QTcpSocket::disconnected, s, [s] { s->disconnectFromHost(); });
                connect(s, &QTcpSocket::disconnected, c, [c] { c->disconnectFromHost(); });
                console->connectToHost(QHostAddress(QHostAddress::LocalHost), upstream);
                // Blocks the wire's thread until the console side is up or the limit passes. Bytes
                // the client sends meanwhile wait in its socket and are handled afterwards.
                console->waitForConnected(testtime::ceiling(3000));
            }
        }
    }

    // Passes the bytes on exactly as they came; parsing only observes them. The events added by
    // this chunk may include a frame whose first bytes came in an earlier one.
    void fromClient()
    {
        const QByteArray bytes = client->readAll();
        QList<int> ids;
        {
            QMutexLocker l(&lock);
            const int before = pcParser.events.size();
            pcParser.feed(bytes);
            for (int i = before; i < pcParser.events.size(); ++i) {
                const WireEvent& e = pcParser.events.at(i);
                // Acknowledgements are not themselves acknowledged, and neither is a frame with id
                // 0, the id that acknowledged() also treats as no match.
                if (!e.ack && e.id != 0)
                    ids << e.id;
            }
        }
        if (console) {
            console->write(bytes);
            return;
        }
        // Silent console: acknowledge what the editor sends.
        for (int id : ids)
            client->write(kAck + char(id));
    }

    void fromUpstream()
    {
        const QByteArray bytes = console->readAll();
        {
            QMutexLocker l(&lock);
            consoleParser.feed(bytes);
        }
        // The parser has already recorded the bytes, so with forwarding off toPc() still shows
        // what the console sent although the editor did not get it.
        if (client && forwardToPc)
            client->write(bytes);
    }

    void drop()
    {
        // Cleared by hand because the handlers are disconnected from this object before abort(),
        // which would otherwise call back into them. The sockets are deleted later since a signal
        // of theirs may still be on the call stack.
        connected = false;
        if (console) {
            console->disconnect(this);
            console->abort();
            console->deleteLater();
        }
        if (client) {
            client->disconnect(this);
            client->abort();
            client->deleteLater();
        }
    }

    // Runs f in the wire's thread and waits for it.
    template <class F>
    void run(F f)
    {
        // Called from the wire's own thread this would deadlock, which is why onNewConnection()
        // calls drop() directly.
        QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
    }
};

TcpTap::TcpTap(quint16 upstreamPort, QObject* parent)
    : QObject(parent)
    , thread(new QThread)
    , wire(new Wire)
{
    // The order matters: upstream is set before the thread can read it, and the thread must be
    // running before run(), which would otherwise wait forever. Because run() waits, port() is
    // valid as soon as the constructor returns.
    wire->upstream = upstreamPort;
    wire->moveToThread(thread);
    thread->start();
    wire->run([this] { wire->listen(); });
}

TcpTap::~TcpTap()
{
    // The wire is deleted in its own thread, where its server and sockets belong, and only then is
    // the thread stopped.
    wire->run([this] {
        wire->drop();
        delete wire;
    });
    thread->quit();
    thread->wait();
    delete thread;
}

quint16 TcpTap::port() const
{
    return wire->port;
}

int TcpTap::connections() const
{
    // Counts connections accepted so far; it does not go down when a client leaves, so it also
    // shows reconnects.
    return wire->accepted;
}

bool TcpTap::clientConnected() const
{
    return wire->connected;
}

QList<WireEvent> TcpTap::fromPc() const
{
    QMutexLocker l(&wire->lock);
    // Returns a copy made under the lock, a snapshot that later traffic does not change.
    return wire->pcParser.events;
}

QList<WireEvent> TcpTap::toPc() const
{
    QMutexLocker l(&wire->lock);
    return wire->consoleParser.events;
}

QList<QByteArray> TcpTap::framesFromPc() const
{
    QMutexLocker l(&wire->lock);
    return wire->pcParser.frames();
}

int TcpTap::countFromPc(const QByteArray& payload) const
{
    QMutexLocker l(&wire->lock);
    return wire->pcParser.count(payload);
}

int TcpTap::countToPc(const QByteArray& payload) const
{
    QMutexLocker l(&wire->lock);
    return wire->consoleParser.count(payload);
}

qint64 TcpTap::firstFromPc(const QByteArray& payload) const
{
    QMutexLocker l(&wire->lock);
    return wire->pcParser.firstAt(payload);
}

void TcpTap::dropClient()
{
    // The sockets are closed by the time this returns. The server goes on listening, so the editor
    // can connect again.
    wire->run([this] { wire->drop(); });
}

void TcpTap::setForwardToPc(bool on)
{
    wire->forwardToPc = on;
}

QStringList linkDelayArgs(int msEachWay)
{
    return {QStringLiteral("--link-delay"), QString::number(msEachWay)};
}

Emulator::~Emulator()
{
    stop();
}

// An empty serialPath selects TCP, where the emulator picks its own port and reports it. Success
// means that the emulator has announced its line, not merely that the process runs.
bool Emulator::start(const QStringList& extraArgs, const QString& serialPath)
{
    QStringList args;
    if (serialPath.isEmpty())
        args << QStringLiteral("--tcp") << QStringLiteral("0");
    else
        args << QStringLiteral("--serial") << serialPath;
    args << extraArgs;
    proc.setProgram(QStringLiteral(ORVEK_EMULATOR_PATH));
    proc.setArguments(args);
    // Only stderr is forwarded. Stdout stays readable here, since waitFor() takes the answers from
    // it.
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.start();
    if (!proc.waitForStarted(testtime::ceiling(5000)))
        return false;
    QString line;
    if (!serialPath.isEmpty())
        return waitFor(QStringLiteral("serial "), 10000);
    if (!waitFor(QStringLiteral("tcp 127.0.0.1 "), 10000, &line))
        return false;
    tcpPort = quint16(line.section(QLatin1Char(' '), 2, 2).toUInt());
    return tcpPort != 0;
}

bool Emulator::startOnPty(const QStringList& extraArgs)
{
    proc.setProgram(QStringLiteral(ORVEK_EMULATOR_PATH));
    proc.setArguments(QStringList{QStringLiteral("--pty")} + extraArgs);
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.start();
    QString line;
    if (!proc.waitForStarted(testtime::ceiling(5000)) || !waitFor(QStringLiteral("pty "), 10000, &line))
        return false;
    // Takes everything after the first space, so a path that itself contains spaces stays whole.
    pty = line.section(QLatin1Char(' '), 1);
    return !pty.isEmpty();
}

// Reads whole lines until one starts with prefix. Lines passed over are consumed and cannot
// satisfy a later call, so waits must follow the order of the output. A line starting with "err"
// ends the wait with false, unless it matches the prefix. The text itself stays in out, where
// stats() looks its answer up.
bool Emulator::waitFor(const QString& prefix, int timeoutMs, QString* line)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        out += QString::fromUtf8(proc.readAllStandardOutput());
        for (;;) {
            const int nl = out.indexOf(QLatin1Char('\n'), consumed);
            // An unfinished line is left in place, because consumed moves only past a newline.
            if (nl < 0)
                break;
            const QString l = out.mid(consumed, nl - consumed).trimmed();
            consumed = nl + 1;
            if (l.startsWith(prefix)) {
                if (line)
                    *line = l;
                return true;
            }
            if (l.startsWith(QLatin1String("err")))
                return false;
        }
        if (t.elapsed() > testtime::ceiling(timeoutMs) || proc.state() == QProcess::NotRunning)
            return false;
        // Keeps the window and its queued signals running while the test waits. Handlers, message
        // boxes included, can therefore run inside any call that ends up here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        proc.waitForReadyRead(20);
    }
}

// Answers carry no number and are matched by prefix and order alone, so a command has to finish
// before the next is sent.
bool Emulator::command(const QString& line, const QString& expect, int timeoutMs)
{
    proc.write((line + QLatin1Char('\n')).toUtf8());
    proc.waitForBytesWritten(1000);
    return waitFor(expect, timeoutMs);
}

QByteArray Emulator::dump()
{
    return written(QStringLiteral("dump"));
}

// Has the emulator write a file and reads it back. For "dump" the command is "dump
// <dir>/console.dump" and the expected answer starts with "dump ok". The content is read before
// the temporary directory goes away on return. An empty result can mean a failed command, an
// unreadable file or an empty one.
QByteArray Emulator::written(const QString& verb)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("console.") + verb);
    if (!command(verb + QLatin1Char(' ') + path, verb + QStringLiteral(" ok")))
        return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks for an acknowledgement of the last frame that carried this payload. Ids are one byte and
// come round again, so the time counts too: if id 5 was sent at 100 and again at 900, an
// acknowledgement at 150 is no proof for the second. Equal times are accepted, as a reply can fall
// in the same millisecond.
bool TcpTap::acknowledged(const QByteArray& payload) const
{
    QMutexLocker l(&wire->lock);
    int id = -1;
    qint64 sentAt = 0;
    for (const WireEvent& e : wire->pcParser.events)
        if (!e.ack && e.payload == payload) {
            id = e.id;
            sentAt = e.at;
        }
    if (id <= 0)
        return false;
    for (const WireEvent& e : wire->consoleParser.events)
        if (e.ack && e.id == id && e.at >= sentAt)
            return true;
    return false;
}

QByteArray Emulator::state()
{
    return written(QStringLiteral("state"));
}

// Builds a console state from the editor's globals and lays it out as bytes, in a form
// dumpDifference() can compare. Each array in ConsoleState must be at least as long as its AllData
// source, since the copies run to the end of the source.
QByteArray editorDump()
{
    ConsoleState s;
    std::copy(std::begin(AllData::inputData), std::end(AllData::inputData), std::begin(s.input));
    std::copy(std::begin(AllData::fxData), std::end(AllData::fxData), std::begin(s.fx));
    std::copy(std::begin(AllData::outputData), std::end(AllData::outputData), std::begin(s.output));
    std::copy(std::begin(AllData::feedbackData), std::end(AllData::feedbackData), std::begin(s.unit));
    std::copy(std::begin(AllData::dcaData), std::end(AllData::dcaData), std::begin(s.dca));
    s.userMode = AllData::userMode;
    s.footSwitch = AllData::footSwitch;
    s.mp3PlayMode = AllData::mp3PlayMode;
    s.linkMode = AllData::linkMode;
    s.mp3Enabled = AllData::mp3Enabled;
    // The length is given explicitly, so the comparison covers exactly two bytes.
    s.extras = DeviceState::deviceId == QByteArray("\x12\x16", 2);
    return ConsoleLayout::dumpOf(s);
}

// Returns an empty string when both are equal. If one is a prefix of the other, the difference is
// reported at the shorter one's end: sizes 4 and 6 with four equal bytes give position 4 and an
// empty excerpt for the shorter.
QString dumpDifference(const QByteArray& editor, const QByteArray& console)
{
    if (editor == console)
        return QString();
    int i = 0;
    while (i < editor.size() && i < console.size() && editor.at(i) == console.at(i))
        ++i;
    return QStringLiteral("sizes %1/%2, first difference at %3: editor %4, console %5")
        .arg(editor.size())
        .arg(console.size())
        .arg(i)
        .arg(QString::fromLatin1(editor.mid(i, 8).toHex(' ')), QString::fromLatin1(console.mid(i, 8).toHex(' ')));
}

namespace {

// Collects a line for each unequal field and stays silent about equal ones. The caller sets where
// first; with "input 3" a line reads "input 3.gain editor 5, console 7", and an array element adds
// its index, as in "eqGain[2]".
class FieldCompare
{
public:
    QStringList diffs;
    QString where;
    void operator()(const char* name, qint32 a, qint32 b) { add(name, -1, a, b); }
    void operator()(const char* name, quint8 a, quint8 b) { add(name, -1, a, b); }
    // Both arrays must have the same length N, which the compiler enforces, so no index can run
    // past either one.
    template <class T, size_t N>
    void operator()(const char* name, const T (&a)[N], const T (&b)[N])
    {
        for (size_t i = 0; i < N; ++i)
            add(name, int(i), qint64(a[i]), qint64(b[i]));
    }

private:
    void add(const char* name, int i, qint64 a, qint64 b)
    {
        if (a == b)
            return;
        diffs << QStringLiteral("%1.%2%3 editor %4, console %5")
                     .arg(where, QLatin1String(name), i < 0 ? QString() : QStringLiteral("[%1]").arg(i))
                     .arg(a)
                     .arg(b);
    }
};

// Expects c, a and b to be in scope under these names, and turns the field's name into the text of
// the report.
#define ORVEK_FIELD(x) c(#x, a.x, b.x)

// Every field of a record but the meters, which the status reports keep moving,
// and param19, which the console sends in its echo only (the PC cannot know the
// console's values before one).
void compare(FieldCompare& c, const InputChannelData& a, const InputChannelData& b)
{
    // Fields are listed by hand: one that is missing from its list is not compared, so a field
    // added to a record needs an entry here too.
    ORVEK_FIELD(mute); ORVEK_FIELD(pfl); ORVEK_FIELD(phantom); ORVEK_FIELD(gain); ORVEK_FIELD(pad);
    ORVEK_FIELD(fader); ORVEK_FIELD(hpfFreq); ORVEK_FIELD(lpfFreq); ORVEK_FIELD(hpfType); ORVEK_FIELD(lpfType);
    ORVEK_FIELD(eqSwitch); ORVEK_FIELD(eqGain); ORVEK_FIELD(eqQ); ORVEK_FIELD(eqFreq); ORVEK_FIELD(lowShelf);
    ORVEK_FIELD(highShelf); ORVEK_FIELD(gateThreshold); ORVEK_FIELD(gateAttack); ORVEK_FIELD(gateHold);
    ORVEK_FIELD(gateRelease); ORVEK_FIELD(gateSwitch); ORVEK_FIELD(compThreshold); ORVEK_FIELD(compRatio);
    ORVEK_FIELD(compAttack); ORVEK_FIELD(compRelease); ORVEK_FIELD(compSwitch); ORVEK_FIELD(delay);
    ORVEK_FIELD(phase); ORVEK_FIELD(pan); ORVEK_FIELD(auxPan); ORVEK_FIELD(fxSend); ORVEK_FIELD(auxSendTap);
    ORVEK_FIELD(auxSendLevel); ORVEK_FIELD(assignL); ORVEK_FIELD(assignR);
    ORVEK_FIELD(fbSend); ORVEK_FIELD(feedback); ORVEK_FIELD(linkPartner);
}

void compare(FieldCompare& c, const FxChannelData& a, const FxChannelData& b)
{
    ORVEK_FIELD(mute); ORVEK_FIELD(pfl); ORVEK_FIELD(fader); ORVEK_FIELD(hpfFreq); ORVEK_FIELD(lpfFreq);
    ORVEK_FIELD(hpfType); ORVEK_FIELD(lpfType); ORVEK_FIELD(eqSwitch); ORVEK_FIELD(eqGain); ORVEK_FIELD(eqQ);
    ORVEK_FIELD(eqFreq); ORVEK_FIELD(lowShelf); ORVEK_FIELD(highShelf); ORVEK_FIELD(auxSendLevel);
    ORVEK_FIELD(auxSendTap); ORVEK_FIELD(assign); ORVEK_FIELD(auxPan); ORVEK_FIELD(blockType);
    ORVEK_FIELD(presetNumber); ORVEK_FIELD(wahParams); ORVEK_FIELD(pitchParams); ORVEK_FIELD(modeFxParams);
    ORVEK_FIELD(distortionParams); ORVEK_FIELD(reverbDelayParams);
}

void compare(FieldCompare& c, const OutputChannelData& a, const OutputChannelData& b)
{
    ORVEK_FIELD(mute); ORVEK_FIELD(pfl); ORVEK_FIELD(pan); ORVEK_FIELD(fader); ORVEK_FIELD(hpfFreq);
    ORVEK_FIELD(lpfFreq); ORVEK_FIELD(hpfType); ORVEK_FIELD(lpfType); ORVEK_FIELD(eqSwitch); ORVEK_FIELD(eqGain);
    ORVEK_FIELD(eqQ); ORVEK_FIELD(eqFreq); ORVEK_FIELD(phase); ORVEK_FIELD(delayL); ORVEK_FIELD(delayR);
    ORVEK_FIELD(compThreshold); ORVEK_FIELD(compRatio); ORVEK_FIELD(compAttack); ORVEK_FIELD(compRelease);
    ORVEK_FIELD(compSwitch); ORVEK_FIELD(feedback); ORVEK_FIELD(assignL); ORVEK_FIELD(assignR);
}

// sliderMode is the dialog's own state, not the console's.
void compare(FieldCompare& c, const FeedbackUnitData& a, const FeedbackUnitData& b)
{
    ORVEK_FIELD(bandSwitch); ORVEK_FIELD(gain); ORVEK_FIELD(q); ORVEK_FIELD(freq); ORVEK_FIELD(outAssign);
    ORVEK_FIELD(reserved); ORVEK_FIELD(mainAssign);
}

void compare(FieldCompare& c, const DcaGroupData& a, const DcaGroupData& b)
{
    ORVEK_FIELD(mute); ORVEK_FIELD(level); ORVEK_FIELD(member);
}

#undef ORVEK_FIELD

// The record type selects the matching compare() overload. first shifts the array index to the
// console's own numbering, so element 2 of a kind that starts at first is reported as first + 2.
template <class R, size_t N>
void compareAll(FieldCompare& c, const char* kind, int first, const R (&a)[N], const R (&b)[N])
{
    for (size_t i = 0; i < N; ++i) {
        c.where = QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(first + int(i));
        compare(c, a[i], b[i]);
    }
}

} // namespace

QStringList recordDifferences(const QByteArray& consoleRecords)
{
    ConsoleState console;
    // Bytes that cannot be decoded give a list with one entry, because an empty list would read as
    // full agreement.
    if (!console.fromRecords(consoleRecords))
        return {QStringLiteral("the console's records: %1 bytes").arg(consoleRecords.size())};
    FieldCompare c;
    compareAll(c, "input", 0, AllData::inputData, console.input);
    compareAll(c, "effect", ConsoleState::FirstFx, AllData::fxData, console.fx);
    compareAll(c, "output", ConsoleState::FirstOutput, AllData::outputData, console.output);
    compareAll(c, "unit", ConsoleState::FirstUnit, AllData::feedbackData, console.unit);
    compareAll(c, "dca", ConsoleState::FirstGroup, AllData::dcaData, console.dca);
    c.where = QStringLiteral("console");
    // The casts bring both sides to one type and select the single-value overload.
    c("userMode", qint32(AllData::userMode), qint32(console.userMode));
    c("footSwitch", qint32(AllData::footSwitch), qint32(console.footSwitch));
    c("mp3PlayMode", qint32(AllData::mp3PlayMode), qint32(console.mp3PlayMode));
    c("linkMode", qint32(AllData::linkMode), qint32(console.linkMode));
    c("mp3Enabled", qint32(AllData::mp3Enabled), qint32(console.mp3Enabled));
    c("rtaState", qint32(AllData::rtaState), qint32(console.rtaState));
    return c.diffs;
}

QByteArray Emulator::records()
{
    return written(QStringLiteral("records"));
}

// Fetches fresh records each round until they match the editor or time runs out, and compares at
// least once even with a timeout of 0. why must not be null: it is rewritten every round, empty on
// success, otherwise the number of differences and the first 12 of them.
bool dumpsAgree(Emulator& emulator, QString* why, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const QStringList diffs = recordDifferences(emulator.records());
        *why = diffs.isEmpty() ? QString()
                               : QStringLiteral("%1 fields differ: %2").arg(diffs.size()).arg(diffs.mid(0, 12).join(QStringLiteral("; ")));
        if (why->isEmpty())
            return true;
        if (t.elapsed() > testtime::ceiling(timeoutMs))
            return false;
        // Runs the event loop between rounds, so the editor can handle what is still arriving.
        QTest::qWait(100);
    }
}

// Turns an answer such as "ok frames=12 pending=0" into a map with frames 12 and pending 0. The
// map is empty when the command fails, so callers should look values up with a default that cannot
// pass for a real one.
QMap<QString, int> Emulator::stats()
{
    QMap<QString, int> m;
    if (!command(QStringLiteral("stats")))
        return m;
    // out keeps all earlier output, so the last occurrence is the answer to this call. Adding 3
    // skips "ok ".
    const int at = out.lastIndexOf(QStringLiteral("ok frames="));
    const QString line = out.mid(at + 3).section(QLatin1Char('\n'), 0, 0);
    for (const QString& kv : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1).toInt());
    return m;
}

namespace {
int acksForNoFrame(const TcpTap& tap)
{
    int n = 0;
    for (const WireEvent& e : tap.toPc())
        n += e.ack && e.id == 0;
    return n;
}
} // namespace

// Has the console send one known message and waits until the editor has applied it, by which time
// messages sent before it have been handled too. value must fit in one payload byte: 40 gives 01
// 15 28. The message overwrites the fader of output 4, which is put back at the end.
bool syncWithConsole(Rig& rig, int value)
{
    const QByteArray payload = QByteArray::fromHex("0115") + char(value);
    // The connection ends with this object on return, so the lambda is not called later with a
    // reference to a dead local.
    QObject context;
    int handled = 0;
    // Queued behind the window's own handling of the same message.
    QObject::connect(communication::CommunicationExecute::getInstance(), &communication::CommunicationExecute::response,
                     &context, [&handled, payload](const QByteArray& p) { handled += p == payload; });
    const int before = AllData::outputData[4].fader;
    const int sentBefore = rig.tap ? rig.tap->countToPc(payload) : 0;
    if (!rig.emulator.command(QStringLiteral("send ") + QString::fromLatin1(payload.toHex())))
        return false;
    // The fader alone proves nothing, as it may have held value already; hence the test on
    // handled. With a tap the console must also have nothing pending, and the default of -1 keeps
    // a failed stats() from looking like 0.
    bool settled = QTest::qWaitFor([&] {
        return handled > 0 && AllData::outputData[4].fader == value
            && (!rig.tap || rig.emulator.stats().value(QStringLiteral("pending"), -1) == 0);
    }, testtime::ceiling(8000));
    if (settled && rig.tap) {
        // The console has the acknowledgement; a resend may still be on the wire. An
        // acknowledgement of no frame, written behind it, shows when all of it has passed.
        const int marks = acksForNoFrame(*rig.tap);
        settled = rig.emulator.command(QStringLiteral("raw ") + QString::fromLatin1(kAck.toHex()) + QStringLiteral("00"))
            && QTest::qWaitFor([&] {
                   // Every copy that went over the wire must also have been handled. If the
                   // message was sent and then resent once, the count has risen by 2 and the wait
                   // lasts until handled is 2; otherwise the late copy would change the fader
                   // after it is restored.
                   return acksForNoFrame(*rig.tap) > marks && rig.tap->countToPc(payload) - sentBefore == handled;
               }, testtime::ceiling(8000));
    }
    // Done after a timeout as well, so a failed sync does not leave the test value behind.
    AllData::outputData[4].fader = before;
    return settled;
}

bool linkDrained(int timeoutMs)
{
    // Asked on the link's own thread, behind every frame handed to it before.
    auto* link = communication::CommunicationExecute::getInstance();
    return QTest::qWaitFor([link] {
        int queued = -1;
        // The link must live in another thread than the caller, or this blocking call would
        // deadlock. queued can be captured by reference because the call returns only after the
        // lambda has run.
        QMetaObject::invokeMethod(link, [link, &queued] { queued = link->queuedFrames(); }, Qt::BlockingQueuedConnection);
        return queued == 0;
    }, testtime::ceiling(timeoutMs));
}

bool consoleQueueHandled(Emulator& emulator, int timeoutMs)
{
    // A code the console never sends: the window drops it.
    const QByteArray marker = QByteArray::fromHex("7e00");
    QObject context;
    bool handled = false;
    QObject::connect(communication::CommunicationExecute::getInstance(), &communication::CommunicationExecute::response,
                     &context, [&handled, marker](const QByteArray& p) { handled = handled || p == marker; });
    // The connection above has to exist before the command is sent: command() runs the event loop
    // while it waits, and the marker may arrive during that time.
    return emulator.command(QStringLiteral("send ") + QString::fromLatin1(marker.toHex()))
        && QTest::qWaitFor([&handled] { return handled; }, testtime::ceiling(timeoutMs));
}

// Does nothing when the process is not running, so Rig can call it ahead of the destructor.
void Emulator::stop()
{
    if (proc.state() == QProcess::NotRunning)
        return;
    proc.kill();
    proc.waitForFinished(3000);
}

// The relay's own line settings: the console's 115200 8N1.
QSerialPort* openConsoleLine(const QString& path, QObject* parent)
{
    // The port is returned even if it could not be opened; callers find out with isOpen(). The
    // line settings are applied only to an open port.
    auto* port = new QSerialPort(path, parent);
    if (port->open(QIODevice::ReadWrite)) {
        port->setBaudRate(QSerialPort::Baud115200);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
    }
    return port;
}

// The serial counterpart of TcpTap::Wire, used in its own thread in the same way. Only the
// editor's direction is parsed; the console's bytes are passed on unrecorded.
struct SerialRelay::Line : QObject
{
    QSerialPort* pc = nullptr;
    QSerialPort* console = nullptr;
    mutable QMutex lock;
    WireParser pcParser;
    std::atomic<bool> open{false};

    void start(const QString& editorSide, const QString& consoleSide)
    {
        // Both ports exist before either is connected, because each handler writes to the other
        // one.
        pc = openConsoleLine(editorSide, this);
        console = openConsoleLine(consoleSide, this);
        open = pc->isOpen() && console->isOpen();
        connect(pc, &QSerialPort::readyRead, this, [this] {
            const QByteArray bytes = pc->readAll();
            {
                QMutexLocker l(&lock);
                pcParser.feed(bytes);
            }
            console->write(bytes);
        });
        connect(console, &QSerialPort::readyRead, this, [this] { pc->write(console->readAll()); });
    }
};

SerialRelay::SerialRelay(const QString& editorSide, const QString& consoleSide, QObject* parent)
    : QObject(parent)
    , thread(new QThread)
    , line(new Line)
{
    line->moveToThread(thread);
    thread->start();
    // Waits for start() to finish, so isOpen() gives the final answer right after construction.
    QMetaObject::invokeMethod(line, [=] { line->start(editorSide, consoleSide); }, Qt::BlockingQueuedConnection);
}

SerialRelay::~SerialRelay()
{
    // The ports are closed and deleted in the thread that uses them, before that thread is
    // stopped.
    QMetaObject::invokeMethod(line, [this] { delete line; }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete thread;
}

bool SerialRelay::isOpen() const
{
    return line->open;
}

int SerialRelay::countFromPc(const QByteArray& payload) const
{
    QMutexLocker l(&line->lock);
    return line->pcParser.count(payload);
}

QList<QByteArray> SerialRelay::framesFromPc() const
{
    QMutexLocker l(&line->lock);
    return line->pcParser.frames();
}

PtyPair::~PtyPair()
{
    kill();
}

// Lets socat join two pseudo terminals and name them with links at a() and b(). Raw mode without
// echo passes bytes through unchanged and sends none back.
bool PtyPair::start()
{
    if (!dir.isValid())
        return false;
    proc.setProgram(QStringLiteral("socat"));
    proc.setArguments({QStringLiteral("pty,raw,echo=0,link=") + a(), QStringLiteral("pty,raw,echo=0,link=") + b()});
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.start();
    if (!proc.waitForStarted(testtime::ceiling(5000)))
        return false;
    // The process runs before its links exist, so they are polled for up to 200 times 20 ms, 4
    // seconds. exists() follows a link, so the terminal behind it must be there as well.
    for (int i = 0; i < 200; ++i) {
        if (QFileInfo::exists(a()) && QFileInfo::exists(b()))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void PtyPair::kill()
{
    if (proc.state() == QProcess::NotRunning)
        return;
    proc.kill();
    proc.waitForFinished(3000);
}

Rig::Rig()
    : boxes(new BoxWatcher)
{
}

// The window goes first, while everything it may still use exists. The link is closed next, ahead
// of the tap and emulator it talks to. The watcher outlives the window, so a box opened while it
// closes can still be answered. The port lister is global and is reset for the next test.
Rig::~Rig()
{
    delete window;
    closeLink();
    delete tap;
    emulator.stop();
    delete settings;
    delete boxes;
    PortScan::setLister({});
}

bool Rig::start(const QStringList& emulatorArgs)
{
    if (!emulator.start(emulatorArgs))
        return false;
    tap = new TcpTap(emulator.port());
    return openWindow(tap->port());
}

bool Rig::startWithoutConsole(quint16 port)
{
    return openWindow(port);
}

bool Rig::openWindow(quint16 port)
{
    // The settings file and the current directory are in place before the window is constructed
    // below.
    settings = new SettingsDir(port);
    if (!settings->isValid())
        return false;
    // No serial candidates unless a test offers some.
    PortScan::setLister([] { return QStringList(); });
    window = new MainWindow;
    window->show();
    // The pages the window builds after its first paint are there before the
    // test goes on, as for an operator who looks before connecting: on a slow
    // machine they would otherwise hold the link's ticks in the test's first steps.
    window->workspace()->buildEditors();
    return true;
}

void Rig::connectAction()
{
    // The slot is looked up by name at run time, so this text must match its spelling exactly.
    invoke(window, "Actoin_Connect");
}

// Success is the box with the completion text; any other box ends the wait with false. That text
// is looked for first, so it wins even if other boxes were recorded. The list is not cleared here,
// so boxes from before the call count too.
bool Rig::connectOnline(int timeoutMs)
{
    connectAction();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < testtime::ceiling(timeoutMs)) {
        if (boxes->count(QStringLiteral("数据更新完成!")) > 0)
            return true;
        if (!boxes->boxes.isEmpty()) {
            qWarning("connect ended with the message(s) %s after %lld ms",
                     qPrintable(boxes->texts().join(QStringLiteral(" | "))), t.elapsed());
            return false;
        }
        QTest::qWait(20);
    }
    qWarning("connect not finished after %lld ms", t.elapsed());
    return false;
}

bool Rig::online() const
{
    return window->windowTitle().endsWith(QStringLiteral(" (Connect)"));
}

// Opens the terminal a second time, just to look at it. O_NOCTTY keeps it from becoming the
// process's controlling terminal, and O_NONBLOCK keeps the open from waiting for a carrier.
TtyLine::TtyLine(const QString& ttyPath)
    : fd(::open(QFile::encodeName(ttyPath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
{
}

TtyLine::~TtyLine()
{
    if (fd >= 0)
        ::close(fd);
}

// Gives the line settings in a form such as "115200 8N1", or an empty string if they cannot be
// read. They belong to the terminal and not to the descriptor, so this shows what another opener
// has set.
QString TtyLine::settings() const
{
    termios tio;
    if (fd < 0 || ::tcgetattr(fd, &tio) != 0)
        return QString();
    const speed_t speed = ::cfgetospeed(&tio);
    const QString baud = speed == B115200 ? QStringLiteral("115200")
        : speed == B57600                 ? QStringLiteral("57600")
        : speed == B38400                 ? QStringLiteral("38400")
        : speed == B9600                  ? QStringLiteral("9600")
                                          : QStringLiteral("speed%1").arg(int(speed));
    // The size is a field of several bits, so it must be masked and compared whole; testing single
    // bits would confuse CS8 with CS6 or CS7.
    const int bits = (tio.c_cflag & CSIZE) == CS8 ? 8 : (tio.c_cflag & CSIZE) == CS7 ? 7 : (tio.c_cflag & CSIZE) == CS6 ? 6 : 5;
    // PARODD has a meaning only while PARENB is set, so parity off is tested first.
    const QChar parity = !(tio.c_cflag & PARENB) ? QLatin1Char('N') : (tio.c_cflag & PARODD) ? QLatin1Char('O') : QLatin1Char('E');
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(bits).arg(parity).arg((tio.c_cflag & CSTOPB) ? 2 : 1);
}

quint16 closedPort()
{
    // Bound and never listening: connections are refused, and no other test's
    // server can take the port while this process runs (the socket is kept).
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    // Binding to port 0 makes the system pick one, and getsockname() then reports which.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return 0;
    }
    // The port is stored in network byte order: 8080 is 1F 90, which a little-endian machine would
    // read as 36895 without the conversion.
    return ntohs(addr.sin_port);
}

// Compares the whole text, including any ampersand that marks a shortcut key. The first match in
// search order is returned, or null if there is none.
QAction* findAction(QWidget* window, const QStringList& texts)
{
    const auto actions = window->findChildren<QAction*>();
    for (QAction* a : actions)
        if (texts.contains(a->text()))
            return a;
    return nullptr;
}

QLabel* busyOverlay(QWidget* window)
{
    return window->findChild<QLabel*>(QStringLiteral("busyOverlay"));
}

QLabel* labelStartingWith(QWidget* window, const QString& prefix)
{
    const auto labels = window->findChildren<QLabel*>();
    for (QLabel* l : labels)
        if (l->text().startsWith(prefix))
            return l;
    return nullptr;
}

// Moves as a hand would, one unit at a time with the slider held down, so handlers see each
// position in between. From 3 to 6 the loop sets 3, 4 and 5 and the line after it sets 6. It works
// downwards as well.
void dragSlider(QSlider* slider, int to)
{
    slider->setSliderDown(true);
    for (int v = slider->value(); v != to; v += to > v ? 1 : -1)
        slider->setSliderPosition(v);
    slider->setSliderPosition(to);
    slider->setSliderDown(false);
}

// The result tells whether the slot was found and called, not how it fared. The call is direct, so
// it has finished on return.
bool invoke(QObject* o, const char* slot)
{
    return QMetaObject::invokeMethod(o, slot, Qt::DirectConnection);
}

// Hands a payload straight to the window without the link or any framing, on the caller's thread.
bool dispatch(QObject* window, const QByteArray& payload)
{
    return QMetaObject::invokeMethod(window, "CommunicationData", Qt::DirectConnection, Q_ARG(QByteArray, payload));
}

void closeLink()
{
    // Close runs in the link's thread and has finished when this returns. Calling it from that
    // thread would deadlock.
    QMetaObject::invokeMethod(communication::CommunicationExecute::getInstance(), "Close", Qt::BlockingQueuedConnection);
}

} // namespace e2e
