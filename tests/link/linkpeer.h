/*
 * Lets a test drive the link from its own thread and see what comes of it. The link helpers queue
 * calls by method name on the one CommunicationExecute instance, so a queued call returns before
 * the link has acted, and the calls run in the order queued. What the link emits is relayed to
 * LinkSignals, whose spies record it; what it writes to the device reaches LinkPeer, which parses
 * it into short texts. Both rely on the test thread's event loop, so a test has to wait, not just
 * look.
 */
#ifndef LINKPEER_H
#define LINKPEER_H

// Test side of the link: the console's end of a socket or pty, and a relay that
// brings the link's signals into the test thread.

#include "testtime.h"

#include <QtTest>
#include <QElapsedTimer>
#include <QAbstractSocket>
#include <QIODevice>
#include <QSerialPort>

#include "communicationexecute.h"
#include "frameparser.h"
#include "protocol.h"

using communication::CommunicationExecute;
using communication::FrameParser;

inline QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// For id 9 and f71216 the length is 0004, counting the checksum, and the checksum is 1f, the low
// byte of 11f.
inline QByteArray frame(quint8 id, const char* payload) { return Wire::frame(id, hex(payload)); }

// "A05" for an acknowledgement of id 5, "F07:02007f" for a frame.
inline QString describe(const FrameParser::Item& item)
{
    const QString id = QString::asprintf("%02x", item.id);
    if (item.kind == FrameParser::Item::Ack)
        return QLatin1Char('A') + id;
    return QLatin1Char('F') + id + QLatin1Char(':') + QString::fromLatin1(item.payload.toHex());
}

inline QString describeFrame(const QByteArray& f)
{
    FrameParser p;
    p.feed(f);
    FrameParser::Item item;
    // Reports the first item only; an empty text means that f held no complete, valid one.
    return p.next(&item) ? describe(item) : QString();
}

// Queued calls into the link's worker thread.
inline CommunicationExecute* link() { return CommunicationExecute::getInstance(); }

inline void linkWrite(const QByteArray& check, const QByteArray& data)
{
    QMetaObject::invokeMethod(link(), "onWrite", Qt::QueuedConnection, Q_ARG(QByteArray, check),
                              Q_ARG(QByteArray, data));
}

// A frame built the way the program sends it, with its expected acknowledgement.
inline void linkSend(const QByteArray& f)
{
    // The frame's own id byte gives the acknowledgement to expect: id 2 is paired with 65 82 48
    // 02. f must reach past IdOffset.
    linkWrite(Wire::ack(quint8(f.at(Wire::IdOffset))), f);
}

inline void linkRawWrite(const QByteArray& data)
{
    // A single argument selects the other onWrite overload, so no acknowledgement is named for
    // these bytes.
    QMetaObject::invokeMethod(link(), "onWrite", Qt::QueuedConnection, Q_ARG(QByteArray, data));
}

inline void linkCloseAfter(const QByteArray& f, int ms)
{
    QMetaObject::invokeMethod(link(), "closeAfter", Qt::QueuedConnection,
                              Q_ARG(QByteArray, Wire::ack(quint8(f.at(Wire::IdOffset)))), Q_ARG(QByteArray, f),
                              Q_ARG(int, ms));
}

// Returns once the link's thread has taken every call queued to it before.
inline void linkSync()
{
    // The empty call queues behind the earlier ones and blocks until it has run. Made from the
    // link's own thread it would deadlock.
    QMetaObject::invokeMethod(link(), [] {}, Qt::BlockingQueuedConnection);
}

inline void linkClose()
{
    QMetaObject::invokeMethod(link(), "Close", Qt::BlockingQueuedConnection);
}

inline void linkOpenTcp(const QString& ip, int port)
{
    QMetaObject::invokeMethod(link(), "init", Qt::QueuedConnection, Q_ARG(QString, ip), Q_ARG(int, port));
}

inline void linkOpenSerial(const QString& port)
{
    QMetaObject::invokeMethod(link(), "init", Qt::QueuedConnection, Q_ARG(QString, port));
}

class LinkSignals : public QObject
{
    Q_OBJECT

public:
    LinkSignals()
        : responses(this, SIGNAL(response(QByteArray)))
        , exceptions(this, SIGNAL(exception_signals(int)))
        , inits(this, SIGNAL(InitStatus(int)))
    {
        // The relay lives in the test thread, so signals emitted in the worker are queued to it
        // and the spies are filled from one thread.
        connect(link(), SIGNAL(response(QByteArray)), this, SIGNAL(response(QByteArray)));
        connect(link(), SIGNAL(exception_signals(int)), this, SIGNAL(exception_signals(int)));
        connect(link(), SIGNAL(InitStatus(int)), this, SIGNAL(InitStatus(int)));
    }

    void clear()
    {
        // Signals still queued are delivered first, or they would be recorded after the clear and
        // counted against the next test.
        QCoreApplication::processEvents();
        responses.clear();
        exceptions.clear();
        inits.clear();
    }

    // The next InitStatus, or 0 when none came.
    int waitInit(int ms = 10000)
    {
        // wait() sees only new signals, so one already recorded is looked for first. Taking it out
        // lets the next call return the next status.
        if (inits.isEmpty() && !inits.wait(ms))
            return 0;
        return inits.takeFirst().at(0).toInt();
    }

    QStringList responseHex() const
    {
        QStringList out;
        for (const QList<QVariant>& args : responses)
            out << QString::fromLatin1(args.at(0).toByteArray().toHex());
        return out;
    }

signals:
    void response(QByteArray);
    void exception_signals(int);
    void InitStatus(int);

public:
    QSignalSpy responses;
    QSignalSpy exceptions;
    QSignalSpy inits;
};

// The console's end: records what the link sends, with the time it came.
class LinkPeer : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        qint64 ms;
        QString item;
    };

    explicit LinkPeer(QIODevice* device = nullptr)
    {
        clock.start();
        if (device)
            attach(device);
    }

    void attach(QIODevice* device)
    {
        io = device;
        connect(io, SIGNAL(readyRead()), this, SLOT(onReadyRead()));
        // Bytes that came before the connect raise no new readyRead, so they are read here.
        onReadyRead();
    }

    void send(const QByteArray& bytes)
    {
        io->write(bytes);
        flushDevice();
    }

    QStringList items() const
    {
        QStringList out;
        for (const Seen& s : seen)
            out << s.item;
        return out;
    }

    QString joined() const { return items().join(QLatin1Char(' ')); }

    // Waits until count items have come.
    bool waitItems(int count, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        // count is a total since construction, acknowledgements included, not a number of new
        // items. qWait runs the event loop that calls onReadyRead.
        while (seen.size() < count && t.elapsed() < testtime::ceiling(ms))
            QTest::qWait(10);
        return seen.size() >= count;
    }

    // Acknowledge every frame as it arrives, but those of silentId.
    bool autoAck = false;
    // An id is one byte on the wire, so -1 matches none.
    int silentId = -1;
    QList<Seen> seen;
    QByteArray raw;
    QElapsedTimer clock;

private slots:
    void onReadyRead()
    {
        // A partial frame stays in the parser until a later read completes it; raw also keeps the
        // bytes the parser drops.
        const QByteArray bytes = io->readAll();
        raw += bytes;
        parser.feed(bytes);
        FrameParser::Item item;
        while (parser.next(&item)) {
            seen.append({clock.elapsed(), describe(item)});
            if (autoAck && item.kind == FrameParser::Item::Frame && item.id != 0 && item.id != silentId)
                send(Wire::ack(item.id));
        }
    }

private:
    void flushDevice()
    {
        if (auto* socket = qobject_cast<QAbstractSocket*>(io))
            socket->flush();
        else if (auto* port = qobject_cast<QSerialPort*>(io))
            port->flush();
    }

    QIODevice* io = nullptr;
    FrameParser parser;
};

#endif // LINKPEER_H
