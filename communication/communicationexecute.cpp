#include "communicationexecute.h"
#include "serialline.h"
#include "supervision.h"

#include <QDebug>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

// The link's debug lines, written from its own thread, in a category of their own.
Q_LOGGING_CATEGORY(linkLog, "orvek.link")
#define LINK_DEBUG() qCDebug(linkLog).noquote() << QStringLiteral("[communicationexecute.cpp:%1]").arg(__LINE__)

DeviceLink::DeviceLink() = default;

DeviceLink::~DeviceLink()
{
    if (device)
        device->deleteLater();
}

void DeviceLink::setDevice(int type, QIODevice* dev)
{
    linkType = type;
    device = dev;
}

// The device may be the sender of the signal being handled (a serial error), so
// it is released through the event loop rather than deleted here. Its signals are
// cut first: closing a port whose line has gone fails and reports that again.
void DeviceLink::close(bool flush)
{
    if (!device || (linkType != 0 && linkType != 1))
        return;
    QIODevice* dev = device;
    device = nullptr;
    dev->disconnect();
    if (linkType == 1) {
        QSerialPort* port = static_cast<QSerialPort*>(dev);
        if (flush)
            port->flush();
        port->close();
    } else {
        QTcpSocket* socket = static_cast<QTcpSocket*>(dev);
        if (flush)
            socket->flush();
        socket->close();
    }
    dev->deleteLater();
}

namespace communication {

namespace {

// Commands whose byte after the channel names a sub-parameter of their own.
bool hasSubIndex(quint8 c)
{
    switch (c) {
    case commandByte(DeviceCommand::EqBand):
    case commandByte(DeviceCommand::Delay):
    case commandByte(DeviceCommand::EqShelf):
    case commandByte(DeviceCommand::FxSend):
    case commandByte(DeviceCommand::BusAssign):
    case commandByte(DeviceCommand::Param19):
    case commandByte(DeviceCommand::AuxSendLevel):
    case commandByte(DeviceCommand::AuxSendTap):
    case commandByte(DeviceCommand::FxBlockSwitch):
    case commandByte(DeviceCommand::FxPresetStore):
    case commandByte(DeviceCommand::FbSend):
    case commandByte(DeviceCommand::FbBandSwitch):
    case commandByte(DeviceCommand::AuxPan):
        return true;
    default:
        return false;
    }
}

} // namespace

// Bytes of the payload that make the key: command and channel, and the
// sub-parameter where the command has one; 0 for frames never merged. Those
// depend on what was sent before them (block type and preset recall reshape the
// engine, DCA membership can clear a group, system commands recall, upload,
// reset or copy), so they are never merged and nothing merges across them.
int CommunicationExecute::keyLength(quint8 command)
{
    if (command == DeviceCommand::DcaMember || command == DeviceCommand::FxBlockType
        || command == DeviceCommand::FxPreset || command >= 0xF0)
        return 0;
    if (command == DeviceCommand::FxBlockParam)
        return 4;
    return hasSubIndex(command) ? 3 : 2;
}

// A line that went away shows on this platform as read errors on a hung-up
// descriptor rather than as a resource error.
bool CommunicationExecute::serialHungUp() const
{
#ifdef Q_OS_UNIX
    if (!device || device->linkType != 1 || !device->device)
        return false;
    pollfd p{int(static_cast<QSerialPort*>(device->device)->handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
#else
    return false;
#endif
}

CommunicationExecute* CommunicationExecute::s_instance = nullptr;

CommunicationExecute* CommunicationExecute::getInstance()
{
    if (!s_instance)
        s_instance = new CommunicationExecute;
    return s_instance;
}

CommunicationExecute::CommunicationExecute()
    : QObject(nullptr)
    , frameHeader(Wire::frameMarker())
    , ackMarker(Wire::ackMarker())
{
    thread = new QThread;
    thread->setObjectName(QStringLiteral("link"));
    moveToThread(thread);
    timer = new QTimer;
    timer->setInterval(TickMs);
    timer->setTimerType(Qt::PreciseTimer);
    timer->moveToThread(thread);
    thread->start(QThread::TimeCriticalPriority);
    connect(timer, SIGNAL(timeout()), this, SLOT(timerReadData()));
}

CommunicationExecute::~CommunicationExecute() = default;

int CommunicationExecute::getConnectionStatus() const
{
    return open.load() ? 0 : -1;
}

bool CommunicationExecute::isConnect() const
{
    return open.load();
}

QByteArray CommunicationExecute::ackFrame(int id) const
{
    QByteArray a = ackMarker;
    a.append(char(id & 0xFF));
    return a;
}

QByteArray CommunicationExecute::coalescingKey(const QByteArray& frame)
{
    const int payload = frame.size() - Wire::MinFrameSize;
    if (payload < 1)
        return QByteArray();
    const int n = keyLength(quint8(frame.at(Wire::PayloadOffset)));
    if (n == 0 || payload < n)
        return QByteArray();
    return frame.mid(Wire::PayloadOffset, n);
}

int CommunicationExecute::timeoutTicksFor(const QByteArray& frame)
{
    const auto isBlock = [&frame](int i) {
        return i < frame.size() && quint8(frame.at(i)) == DeviceCommand::DataBlock;
    };
    return (isBlock(Wire::PayloadOffset) || isBlock(Wire::PayloadOffset + 1)) ? DataBlockTimeoutTicks
                                                                              : AckTimeoutTicks;
}

// The console's resend comes at the latest on the tick after its time-out
// (as ours, timeoutTicks + 2), and we read it one tick later at most.
int CommunicationExecute::consoleResendMs(const QByteArray& payload)
{
    const bool block = !payload.isEmpty() && quint8(payload.at(0)) == DeviceCommand::DataBlock;
    const int ticks = (block ? DataBlockTimeoutTicks : AckTimeoutTicks) + 3;
    return supervision::ms(ticks * TickMs);
}

void CommunicationExecute::onWrite(QByteArray data)
{
    if (device && !data.isEmpty())
        writeDevice(data);
}

void CommunicationExecute::onWrite(QByteArray checkBytes, QByteArray data)
{
    if (!device || closing || data.isEmpty() || checkBytes.isEmpty())
        return;
    if (data.size() < Wire::MinFrameSize + 1) {
        LINK_DEBUG() << "frame too short, dropped:" << data.toHex(' ');
        return;
    }
    const QByteArray key = coalescingKey(data);
    if (key.isEmpty() && keyLength(quint8(data.at(Wire::PayloadOffset))) != 0) {
        LINK_DEBUG() << "frame too short for its command, dropped:" << data.toHex(' ');
        return;
    }
    // Merge only with a frame queued after the last one that is never merged.
    int at = -1;
    for (int i = keyQueue.size() - 1; !key.isEmpty() && i >= 0 && !keyQueue.at(i).isEmpty(); --i) {
        if (keyQueue.at(i) == key) {
            at = i;
            break;
        }
    }
    // A preset store saves what was sent before it: stored again, it goes
    // behind what was queued since rather than overtaking it.
    if (at >= 0 && at != dataQueue.size() - 1
        && quint8(data.at(Wire::PayloadOffset)) == DeviceCommand::FxPresetStore) {
        dataQueue.removeAt(at);
        checkQueue.removeAt(at);
        keyQueue.removeAt(at);
        at = -1;
    }
    if (at >= 0) {
        const QByteArray gone = dataQueue.at(at);
        dataQueue[at] = data;
        emit replaced(gone);
        checkQueue[at] = checkBytes;
    } else {
        dataQueue.append(data);
        checkQueue.append(checkBytes);
        keyQueue.append(key);
    }
    if (!acks.inFlight())
        sendNext();
}

void CommunicationExecute::sendNext()
{
    if (dataQueue.isEmpty() || !device)
        return;
    timeoutTicks = timeoutTicksFor(dataQueue.first());
    tickCounter = 0;
    acks.start(dataQueue.takeFirst(), checkQueue.takeFirst());
    keyQueue.removeFirst();
    if (acks.frame() != acks.frameAsBuilt())
        LINK_DEBUG() << "id still owed an acknowledgement, sent as" << quint8(acks.frame().at(Wire::IdOffset));
    acks.sent();
    writeDevice(acks.frame());
}

void CommunicationExecute::clearInFlight()
{
    acks.clearInFlight();
    timeoutTicks = 0;
    tickCounter = 0;
}

void CommunicationExecute::writeDevice(const QByteArray& bytes)
{
    if (device && device->device)
        device->device->write(bytes);
}

void CommunicationExecute::Exception_slot(int code)
{
    if (code != -3)
        return;
    closeLink(false);
    emit exception_signals(-3);
}

void CommunicationExecute::Close()
{
    closeLink(true);
}

// The link is detached before the device is closed, so that anything the close
// sets off finds it closed already.
void CommunicationExecute::closeLink(bool flush)
{
    const bool drained = closing;
    const int unacknowledged = drained ? unacknowledgedBeforeLast() : 0;
    if (!drained && device)
        droppedAtClose = queuedFrames();
    DeviceLink* old = device;
    device = nullptr;
    open.store(false);
    timer->stop();
    closing = false;
    lastFrame.clear();
    if (old) {
        old->close(flush);
        delete old;
    }
    dataQueue.clear();
    checkQueue.clear();
    keyQueue.clear();
    rxParser.clear();
    lastRxId = -1;
    lastRxPayload.clear();
    lastRxAcked.invalidate();
    clearInFlight();
    // A new connection owes nothing of this one.
    acks.reset();
    LINK_DEBUG() << "comm Close";
    if (drained) {
        if (unacknowledged > 0)
            LINK_DEBUG() << "closed with" << unacknowledged << "frames unacknowledged";
        emit drainEnded(unacknowledged);
    }
}

// Queued and in-flight frames of a closing link, its last frame aside.
int CommunicationExecute::unacknowledgedBeforeLast() const
{
    int n = acks.inFlight() && acks.frameAsBuilt() != lastFrame ? 1 : 0;
    for (const QByteArray& f : dataQueue)
        n += f != lastFrame;
    return n;
}

void CommunicationExecute::SerialError(QSerialPort::SerialPortError error)
{
    // A port closed since the error was queued is no longer ours to report.
    if (!device || device->linkType != 1 || sender() != device->device)
        return;
    if (error != QSerialPort::ResourceError && !(error == QSerialPort::ReadError && serialHungUp()))
        return;
    LINK_DEBUG() << "serial line lost" << error;
    closeLink(false);
    emit exception_signals(-3);
}

void CommunicationExecute::closeAfter(QByteArray checkBytes, QByteArray data, int ms)
{
    if (closing)
        return;
    if (!device) {
        // Closed already: what that close dropped was never told.
        tellDropped();
        return;
    }
    onWrite(checkBytes, data);
    closing = true;
    lastFrame = data;
    closeWithinMs = ms;
    closeClock.start();
    finishClosing(false);
}

void CommunicationExecute::tellDropped()
{
    emit drainEnded(droppedAtClose.exchange(0));
}

// Closes a closing link once nothing is queued or in flight, when its time is
// up, or when forced; true when it closed.
bool CommunicationExecute::finishClosing(bool force)
{
    if (!closing || !device)
        return false;
    const bool done = !acks.inFlight() && dataQueue.isEmpty();
    if (!done && !force && closeClock.elapsed() < closeWithinMs)
        return false;
    if (!lastFrame.isEmpty() && dataQueue.contains(lastFrame)) {
        LINK_DEBUG() << "last frame sent unqueued:" << lastFrame.toHex(' ');
        writeDevice(lastFrame);
    }
    Close();
    return true;
}

void CommunicationExecute::openDevice(int linkType, QIODevice* dev)
{
    device = new DeviceLink;
    device->setDevice(linkType, dev);
    droppedAtClose = 0;
    open.store(true);
    timer->start();
}

void CommunicationExecute::init(QString port)
{
    if (device)
        Close();
    QSerialPort* serial = new QSerialPort;
    serial->setPortName(port);
    if (!serial->open(QIODevice::ReadWrite)) {
        LINK_DEBUG() << "serialPort open failed" << port << serial->errorString();
        delete serial;
        emit InitStatus(-1);
        return;
    }
    setConsoleLine(serial);
    openDevice(1, serial);
    connect(serial, SIGNAL(errorOccurred(QSerialPort::SerialPortError)),
            this, SLOT(SerialError(QSerialPort::SerialPortError)));
    emit InitStatus(1);
    LINK_DEBUG() << "serialPort Init ";
}

void CommunicationExecute::init(QString ip, int port)
{
    if (device)
        Close();
    LINK_DEBUG() << "ip" << ip << "port" << port;
    if (port < 1 || port > 65535) {
        LINK_DEBUG() << "can not  connect to network ";
        emit InitStatus(-2);
        return;
    }
    QTcpSocket* socket = new QTcpSocket;
    socket->connectToHost(ip, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    if (!socket->waitForConnected(ConnectTimeoutMs)) {
        LINK_DEBUG() << "can not  connect to network ";
        socket->abort();
        delete socket;
        emit InitStatus(-2);
        return;
    }
    openDevice(0, socket);
    LINK_DEBUG() << "Network Init ";
    emit InitStatus(2);
}

void CommunicationExecute::timerReadData()
{
    if (!device)
        return;
    if (!acks.inFlight())
        tickCounter = 0;
    else if (tickCounter == -1 || tickCounter > timeoutTicks)
        tickCounter = -1;
    else
        ++tickCounter;
    const QByteArray bytes = device->device->readAll();
    if (!device)
        return; // the read found the line gone
    parseReceived(bytes);
    resendCheck();
    finishClosing(false);
}

void CommunicationExecute::parseReceived(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    rxParser.feed(bytes);
    FrameParser::Item item;
    // A frame handed on may lead to Close() through a direct connection.
    for (;;) {
        rxParser.setAwaitedAck(acks.awaitedId());
        if (!device || !rxParser.next(&item))
            break;
        if (item.kind == FrameParser::Item::Ack) {
            // A late one for an earlier frame's copy is not this frame's.
            const QByteArray done = acks.frameAsBuilt();
            const int copies = acks.transmissions();
            if (acks.take(item.id)) {
                clearInFlight();
                emit acknowledgedAfter(done, copies);
                emit acknowledged(done);
                sendNext();
            }
            continue;
        }
        if (item.id != 0) {
            writeDevice(ackFrame(item.id));
            const bool resent = item.id == lastRxId && item.payload == lastRxPayload
                && lastRxAcked.isValid() && lastRxAcked.elapsed() <= consoleResendMs(item.payload);
            lastRxAcked.start();
            if (resent) {
                LINK_DEBUG() << "resent by the console, applied once:" << item.payload.toHex(' ');
                continue;
            }
            lastRxId = item.id;
            lastRxPayload = item.payload;
        }
        emit response(item.payload);
    }
}

void CommunicationExecute::resendCheck()
{
    if (tickCounter != -1 || !acks.inFlight())
        return;
    tickCounter = 0;
    acks.sent();
    if (acks.transmissions() > MaxTransmissions) {
        if (finishClosing(true))
            return; // closing anyway: nothing to report
        Close();
        emit exception_signals(-2);
        return;
    }
    LINK_DEBUG() << "数据重发：" << acks.frame().toHex(' ');
    const QByteArray built = acks.frameAsBuilt();
    writeDevice(acks.frame());
    emit resent(built);
}

} // namespace communication
