#ifndef E2ESUPPORT_H
#define E2ESUPPORT_H

// Fixtures shared by the dispatcher and end-to-end tests: a settings directory on
// loopback, a message-box closer, a recording TCP tap, the emulator process and a
// socat pty pair.

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

class MainWindow;
class QSerialPort;
class QTcpServer;
class QThread;
class QTcpSocket;
class QAction;
class QLabel;
class QSlider;
class QWidget;

namespace e2e {

QByteArray hex(const char* text);

// Monotonic milliseconds shared by every recorder of a test process.
qint64 now();

// Temporary working directory whose translations/user.ini points at 127.0.0.1:port.
class SettingsDir
{
public:
    explicit SettingsDir(quint16 port);
    ~SettingsDir();
    bool isValid() const { return ok; }
    QString path() const { return dir.path(); }
    static void write(const QString& dirPath, const QString& ip, const QString& port);

private:
    QTemporaryDir dir;
    QString oldCwd;
    bool ok = false;
};

struct BoxRecord
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool hasParent = false;
    qint64 at = 0;
};

// Closes every message box as soon as it is shown and records it. Where the box
// offers the chosen answer it is clicked, otherwise its first button.
class BoxWatcher : public QObject
{
    Q_OBJECT
public:
    explicit BoxWatcher(QObject* parent = nullptr);
    void setAnswer(QMessageBox::StandardButton b) { answer = b; }
    QList<BoxRecord> boxes;
    int count(const QString& text) const;
    QStringList texts() const;

private slots:
    void poll();

private:
    QTimer timer;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

struct WireEvent
{
    qint64 at = 0;
    bool ack = false;
    int id = 0;
    QByteArray payload; // frames only
};

// Splits a byte stream into frames and acknowledgements.
class WireParser
{
public:
    void feed(const QByteArray& bytes);
    QList<WireEvent> events;
    QList<QByteArray> frames() const;          // payloads in order
    int count(const QByteArray& payload) const;
    qint64 firstAt(const QByteArray& payload) const; // -1 when never seen

private:
    QByteArray buf;
};

// Loopback proxy between the editor and the console. Without an upstream it plays
// a silent console that acknowledges every frame. Its sockets live in a thread of
// their own, so the wire keeps moving while the window's thread is busy.
class TcpTap : public QObject
{
    Q_OBJECT
public:
    explicit TcpTap(quint16 upstreamPort = 0, QObject* parent = nullptr);
    ~TcpTap() override;
    quint16 port() const;
    int connections() const;
    bool clientConnected() const;

    QList<WireEvent> fromPc() const;
    QList<WireEvent> toPc() const;
    QList<QByteArray> framesFromPc() const;
    int countFromPc(const QByteArray& payload) const;
    int countToPc(const QByteArray& payload) const;
    qint64 firstFromPc(const QByteArray& payload) const;
    // True once the console has acknowledged the last frame from the PC with this payload.
    bool acknowledged(const QByteArray& payload) const;

    void dropClient();
    void setForwardToPc(bool on);

    struct Wire;

private:
    QThread* thread;
    Wire* wire;
};

// Emulator options for a line that delays every byte each way by ms, in order
// (--link-delay), for Emulator::start and Rig::start.
QStringList linkDelayArgs(int msEachWay);

// The console emulator executable on 127.0.0.1.
class Emulator
{
public:
    ~Emulator();
    bool start(const QStringList& extraArgs = {}, const QString& serialPath = QString());
    // On a pseudo-terminal of its own (--pty): the PC opens ptyPath().
    bool startOnPty(const QStringList& extraArgs = {});
    QString ptyPath() const { return pty; }
    quint16 port() const { return tcpPort; }
    bool command(const QString& line, const QString& expect = QStringLiteral("ok"), int timeoutMs = 5000);
    QString output() const { return out; }
    // The console's own records in its dump layout, read through the dump command.
    QByteArray dump();
    // The console's records as it holds them, read through the records command.
    QByteArray records();
    // The console's own whole-state image, read through the state command.
    QByteArray state();
    // The console's link counters (frames, acks-dropped, pending, ...).
    QMap<QString, int> stats();
    void stop();

private:
    bool waitFor(const QString& prefix, int timeoutMs, QString* line = nullptr);
    // What the dump or state command writes.
    QByteArray written(const QString& verb);
    QProcess proc;
    QString out;
    int consumed = 0;
    quint16 tcpPort = 0;
    QString pty;
};

// Opens a serial device with the console's line, 115200 8N1, set from the
// console's side rather than the editor's.
QSerialPort* openConsoleLine(const QString& path, QObject* parent);

// Forwards bytes between two serial devices and records what the editor sends;
// like the tap, in a thread of its own.
class SerialRelay : public QObject
{
    Q_OBJECT
public:
    SerialRelay(const QString& editorSide, const QString& consoleSide, QObject* parent = nullptr);
    ~SerialRelay() override;
    bool isOpen() const;
    int countFromPc(const QByteArray& payload) const;
    QList<QByteArray> framesFromPc() const;

    struct Line;

private:
    QThread* thread;
    Line* line;
};

// Two linked pseudo-terminals made by socat.
class PtyPair
{
public:
    ~PtyPair();
    bool start();
    void kill();
    QString a() const { return dir.path() + QStringLiteral("/ptyA"); }
    QString b() const { return dir.path() + QStringLiteral("/ptyB"); }

private:
    QTemporaryDir dir;
    QProcess proc;
};

// The editor's window against the emulator, through a recording tap, in a
// working directory whose settings point at the tap.
class Rig
{
public:
    Rig();
    ~Rig();
    // Starts the emulator with these options, the tap in front of it and the window.
    bool start(const QStringList& emulatorArgs = {});
    // The window alone, its settings pointing at port (nothing listens there).
    bool startWithoutConsole(quint16 port);
    void connectAction();
    // Connects and waits for the end of the first dump.
    bool connectOnline(int timeoutMs = 20000);
    bool online() const;

    Emulator emulator;
    TcpTap* tap = nullptr;
    SettingsDir* settings = nullptr;
    MainWindow* window = nullptr;
    BoxWatcher* boxes = nullptr;

private:
    bool openWindow(quint16 port);
};

// The editor's tables written in the console's dump layout.
QByteArray editorDump();
// Empty when the two dumps are equal, else the first differing offset and bytes.
QString dumpDifference(const QByteArray& editor, const QByteArray& console);
// The fields that differ between the editor's tables and the console's records
// (the emulator's records command), by name, e.g. "input[3].gain 12/40"; no
// layout is involved on either side.
QStringList recordDifferences(const QByteArray& consoleRecords);
// Waits until every field of the editor's tables equals the console's record;
// on failure *why names the differences.
bool dumpsAgree(Emulator& emulator, QString* why, int timeoutMs = 5000);

// Waits until the window has handled everything the console sent before: the
// console sends a fader message of the main output with this value, and the wait
// ends once the console has the acknowledgement and the window has handled every
// transmission of it (a late acknowledgement makes the console resend). The MAIN
// fader is then put back, so the tables still mirror the console's records.
bool syncWithConsole(Rig& rig, int value);
// Waits until the console has acknowledged every frame the window has handed
// to the link.
bool linkDrained(int timeoutMs = 8000);
// Waits until the window has handled everything the console sent before now: a
// message the window ignores goes out behind the console's queue, and the wait
// ends when the window has had it (the window's handling of each earlier message
// comes first). An echo still on its way can otherwise put back an older value
// after the tables already agree.
bool consoleQueueHandled(Emulator& emulator, int timeoutMs = 8000);

// A tty held open (before the editor opens it, which locks it) to read the line
// settings whoever uses it has set, e.g. "115200 8N1". Nothing is read from it.
class TtyLine
{
public:
    explicit TtyLine(const QString& ttyPath);
    ~TtyLine();
    QString settings() const;

private:
    int fd = -1;
};

// A loopback port on which nothing listens.
quint16 closedPort();

// Window helpers.
QAction* findAction(QWidget* window, const QStringList& texts);
QLabel* busyOverlay(QWidget* window);
QLabel* labelStartingWith(QWidget* window, const QString& prefix);
bool invoke(QObject* o, const char* slot);
// Moves a held slider step by step to the value and lets it go, as a mouse drag does.
void dragSlider(QSlider* slider, int to);
bool dispatch(QObject* window, const QByteArray& payload);
void closeLink();

} // namespace e2e

#endif // E2ESUPPORT_H
