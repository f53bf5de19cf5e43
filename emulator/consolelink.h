#ifndef CONSOLELINK_H
#define CONSOLELINK_H

// The console's end of the link on one open device: acknowledges the PC's
// frames, hands on their payloads, and sends its own frames one at a time with
// resend until the PC acknowledges them.

#include "consoleframing.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QIODevice;

class ConsoleLink : public QObject
{
    Q_OBJECT
public:
    enum { ResendMs = 300, MaxTransmissions = 3, MaxQueued = 1024, ReceiveGapMs = 100 };

    // Injected faults.
    struct Faults
    {
        bool noAck = false;           // never acknowledge
        int dropAcks = 0;             // leave out the first N acknowledgements
        int ackDelayMs = 0;           // acknowledge this late
        int ackDelayCode = -1;        // only frames with this command byte are acknowledged late
        bool ackOnResend = false;     // a late acknowledgement goes out when its frame's resend comes in
        bool corruptChecksum = false; // own frames carry a wrong checksum
        bool dedupe = false;          // a resend (same id and payload) is not handed on again
    };

    struct Stats
    {
        int framesIn = 0;   // good frames from the PC, repeats included
        int badFrames = 0;  // rejected by checksum or length, or cut short
        int repeats = 0;    // frames repeating the last id and payload (handed on unless deduplicated)
        int acksIn = 0;     // acknowledgements of own frames in flight
        int acksSent = 0;
        int acksDropped = 0;
        int framesOut = 0;  // own frames, first transmissions
        int resends = 0;
        int giveUps = 0;
        int overflows = 0;  // own frames dropped with the queue full
    };

    explicit ConsoleLink(QObject* parent = nullptr);

    void setFaults(const Faults& f) { faults = f; }
    const Faults& currentFaults() const { return faults; }
    // Every byte each way, acknowledgements and status frames included, reaches
    // the other end ms late and in order, as over a line of that latency.
    void setDelay(int ms) { delayMs = qMax(0, ms); }
    int delay() const { return delayMs; }

    // Starts a session on dev (not owned); a previous session ends first.
    void attach(QIODevice* dev);
    // Ends the session: queue, frame in flight and receive buffer are dropped.
    void detach();
    bool isAttached() const { return !device.isNull(); }

    void send(const QByteArray& payload);         // with id, acknowledged, resent; dropped when the queue is full
    void sendUnacked(const QByteArray& payload);  // id 0, at once
    void writeRaw(const QByteArray& bytes);       // unframed, behind everything written before
    int pending() const { return queue.size() + (inFlight.isEmpty() ? 0 : 1); }
    Stats stats() const { return st; }

signals:
    void received(const QByteArray& payload);
    void gaveUp(const QByteArray& payload);

private slots:
    void onReadyRead();
    void onResendTimeout();
    void onReceiveGap();
    void onTransit();

private:
    void readItems();
    void handleItem(const ConsoleFraming::Item& item);
    void acknowledge(quint8 id, int code);
    void writeAck(quint8 id);
    void transmitNext();
    void writeBytes(const QByteArray& bytes);
    void take(const QByteArray& bytes);  // from the device, through the line's delay
    void scheduleTransit();

    QPointer<QIODevice> device;
    ConsoleFraming::FrameReader reader{ConsoleFraming::largestPcLength()};
    QList<QByteArray> queue;
    QByteArray inFlight;  // complete frame
    quint8 inFlightId = 0;
    int transmissions = 0;
    quint8 lastId = 0;    // id of the frame last handed on
    QByteArray lastPayload;
    bool haveLast = false;
    int nextId = 1;
    int session = 0;
    QList<quint8> lateAcks; // ids whose late acknowledgement is still to go out
    QTimer resendTimer;
    QTimer gapTimer;      // a partial frame is given up after this silence
    Faults faults;
    Stats st;
    // Bytes on the delayed line, both ways, in the order they entered it.
    struct InTransit
    {
        qint64 due = 0; // nanoseconds on lineClock
        bool toPc = false;
        QByteArray bytes;
    };
    int delayMs = 0;
    QList<InTransit> transit;
    QTimer transitTimer;
    QElapsedTimer lineClock;
};

#endif // CONSOLELINK_H
