#ifndef LINKRIG_H
#define LINKRIG_H

// The link under test against the console emulator, with a recording tap on
// the wire: loopback TCP through a proxy, or two socat pty pairs joined by a
// relay that paces both directions at the serial line rate. The emulator
// process and the pty pairs are the end-to-end tests' fixtures.

#include "frameparser.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QSerialPort;
class QTcpServer;
class QTcpSocket;

namespace bench {

// Processes events until pred() holds or timeoutMs passed; returns pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs);

struct WireFrame
{
    double atMs = 0;
    quint8 id = 0;
    QByteArray payload;
};

// Splits what passes the tap into the PC's frames and the console's
// acknowledgements, with the time each was complete.
class Recorder
{
public:
    void fromPc(const QByteArray& bytes);
    void toPc(const QByteArray& bytes);
    void clear();

    QList<WireFrame> pcFrames;
    QList<WireFrame> consoleAcks;
    qint64 pcBytes = 0;
    qint64 consoleBytes = 0;

private:
    communication::FrameParser pc;
    communication::FrameParser console;
};

// Loopback proxy in front of the emulator.
class TcpTap : public QObject
{
    Q_OBJECT
public:
    TcpTap(quint16 upstream, Recorder* recorder, QObject* parent = nullptr);
    quint16 port() const;

private slots:
    void onNewConnection();
    void fromPc();
    void fromConsole();

private:
    quint16 upstreamPort;
    Recorder* rec;
    QTcpServer* server;
    QPointer<QTcpSocket> pcSide;
    QPointer<QTcpSocket> consoleSide;
};

// One direction of a serial line: bytes leave no faster than the line rate.
class PacedLine
{
public:
    explicit PacedLine(int bytesPerSecond) : byteNs(1e9 / bytesPerSecond) {}
    void push(const QByteArray& bytes);
    // The bytes whose last bit has left the line by now.
    QByteArray take();

private:
    double byteNs;
    double freeAtNs = 0;
    QByteArray queue;
};

// Joins the editor's pty pair to the console's, 115200 8N1 paced.
class SerialRelay : public QObject
{
    Q_OBJECT
public:
    SerialRelay(const QString& editorSide, const QString& consoleSide, Recorder* recorder, QObject* parent = nullptr);
    bool isOpen() const;

private slots:
    void fromPc();
    void fromConsole();
    void pump();

private:
    Recorder* rec;
    QSerialPort* pc;
    QSerialPort* console;
    PacedLine toConsoleLine;
    PacedLine toPcLine;
    QTimer timer;
};

// Drives the link object from the main thread through queued connections, as
// the window does.
class LinkDriver : public QObject
{
    Q_OBJECT
public:
    LinkDriver();
    bool openTcp(quint16 port);
    bool openSerial(const QString& path);
    void close();
    int lastStatus() const { return status; }

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void Init(QString port);
    void Init(QString ip, int port);
    void commclose();

private slots:
    void CommInitStatus(int s);

private:
    int status = 0;
};

} // namespace bench

#endif // LINKRIG_H
