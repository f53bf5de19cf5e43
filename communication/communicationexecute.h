#ifndef COMMUNICATIONEXECUTE_H
#define COMMUNICATIONEXECUTE_H

// The link to the console: serial port or TCP socket, send queue with
// acknowledgement and resend, receive parser. Lives in a worker thread of its
// own; other threads reach it through queued connections only.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <atomic>

#include "ackledger.h"
#include "frameparser.h"
#include "protocol.h"

class QIODevice;
class QThread;
class QTimer;

// The open device and its kind.
class DeviceLink
{
public:
    DeviceLink();
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    void setDevice(int linkType, QIODevice* device);
    // Closes and releases the device, flushing it first when asked.
    void close(bool flush = true);

    QIODevice* device = nullptr; // owned
    int linkType = -1;           // -1 none, 0 TCP socket, 1 serial port
};

namespace communication {

class CommunicationExecute : public QObject
{
    Q_OBJECT

public:
    // The process-wide link; the first call starts its worker thread. GUI thread only.
    static CommunicationExecute* getInstance();

    // 0 while a device is open, -1 otherwise. Safe from any thread.
    int getConnectionStatus() const;
    // True while a device is open. Safe from any thread.
    bool isConnect() const;
    // Frames the last close dropped unacknowledged when it was no drain, until
    // a closeAfter has told them or the link opens again (any thread).
    int framesDroppedAtClose() const { return droppedAtClose.load(); }
    // 65 82 48 and the low byte of id.
    QByteArray ackFrame(int id) const;
    // Frames queued or waiting for their acknowledgement. Link thread only.
    int queuedFrames() const { return dataQueue.size() + (acks.inFlight() ? 1 : 0); }

    // Coalescing key of a queued frame; empty for frames never merged.
    static QByteArray coalescingKey(const QByteArray& frame);
    // Acknowledgement time-out of a frame in 100 ms ticks.
    static int timeoutTicksFor(const QByteArray& frame);
    // Payload bytes that make the key of a command; 0 when never merged.
    static int keyLength(quint8 command);
    // How long after our acknowledgement a copy of a console frame with this
    // payload may come as its resend: the console resends on the protocol's
    // time-outs (a data block's the longer one), and we read on ticks.
    static int consoleResendMs(const QByteArray& payload);

    static constexpr int TickMs = 100;
    static constexpr int AckTimeoutTicks = 3;
    static constexpr int DataBlockTimeoutTicks = 20;
    static constexpr int MaxTransmissions = 3;
    static constexpr int ConnectTimeoutMs = 2000;

signals:
    void response(QByteArray payload);
    void sigCheck(QByteArray check);
    // -2 frame not acknowledged after three transmissions; -3 serial device lost.
    void exception_signals(int code);
    // 1 serial open, -1 serial failed, 2 TCP connected, -2 TCP failed.
    void InitStatus(int status);
    // A queued frame, as it went out, has been acknowledged by the console.
    void acknowledged(QByteArray frame);
    // The same, with how many times the frame was transmitted (each copy may be
    // answered); emitted just before acknowledged.
    void acknowledgedAfter(QByteArray frame, int transmissions);
    // The frame in flight, as built, went out once more: its acknowledgement is late.
    void resent(QByteArray frame);
    // A queued frame, as built, that a newer one of its key replaced in its
    // place: it never goes out.
    void replaced(QByteArray frame);
    // A link closing after closeAfter has closed (or had closed already);
    // unacknowledged: the frames queued before the last one that the console
    // never acknowledged (for a link that had closed already, those its own
    // close dropped).
    void drainEnded(int unacknowledged);

public slots:
    void onWrite(QByteArray data);
    void onWrite(QByteArray check, QByteArray data);
    void Exception_slot(int code);
    void Close();
    void SerialError(QSerialPort::SerialPortError error);
    void init(QString port);
    void init(QString ip, int port);
    // Queues a last frame behind everything queued and closes the link once all
    // has been acknowledged, or after ms at the latest; a last frame still
    // waiting then goes out straight. drainEnded follows the close.
    void closeAfter(QByteArray check, QByteArray data, int ms);
    // drainEnded for a link closed already: the frames its close dropped.
    void tellDropped();

private slots:
    void timerReadData();

private:
    CommunicationExecute();
    ~CommunicationExecute() override;

    void sendNext();
    void resendCheck();
    void parseReceived(const QByteArray& bytes);
    void clearInFlight();
    void closeLink(bool flush);
    int unacknowledgedBeforeLast() const;
    bool finishClosing(bool force);
    void openDevice(int linkType, QIODevice* dev);
    void writeDevice(const QByteArray& bytes);
    bool serialHungUp() const;

    QList<QByteArray> dataQueue;
    QList<QByteArray> checkQueue;
    QList<QByteArray> keyQueue;
    // The frame in flight, its transmissions and the acknowledgement it waits
    // for, and acknowledgements still owed to earlier frames' copies.
    AckLedger acks;
    int timeoutTicks = 0;
    int tickCounter = 0;
    DeviceLink* device = nullptr;
    QTimer* timer = nullptr;
    QByteArray frameHeader;
    QByteArray ackMarker;
    FrameParser rxParser; // holds the received bytes not yet consumed
    // The last frame received with an id, and the time since it was last
    // acknowledged: the same id and payload again within the console's resend
    // interval is its resend, acknowledged but not handed on.
    int lastRxId = -1;
    QByteArray lastRxPayload;
    QElapsedTimer lastRxAcked;

    // Set by closeAfter: the link takes no new frames and closes when done.
    bool closing = false;
    QByteArray lastFrame;
    QElapsedTimer closeClock;
    int closeWithinMs = 0;
    // Stored before open is cleared, so a reader that finds the link closed
    // finds what its close dropped.
    std::atomic<int> droppedAtClose{0};

    QThread* thread = nullptr;
    std::atomic<bool> open{false};

    static CommunicationExecute* s_instance;
};

} // namespace communication

#endif // COMMUNICATIONEXECUTE_H
