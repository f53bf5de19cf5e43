/*
 * Carries bytes between the editor's side and the console's, passes them through a Recorder on the
 * way, and opens and closes the link under test. The TCP tap forwards what it reads at once, the
 * serial relay only as its two paced lines release it. Sockets, timer and status replies all work
 * through Qt's events, so a caller has to keep them running, as waitUntil does.
 */
#include "linkrig.h"

#include "benchcommon.h"
#include "communicationexecute.h"
#include "e2esupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace bench {

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    const double until = nowMs() + timeoutMs;
    while (!pred()) {
        if (nowMs() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

void Recorder::fromPc(const QByteArray& bytes)
{
    pcBytes += bytes.size();
    pc.feed(bytes);
    communication::FrameParser::Item item;
    // One chunk can complete several frames, so the parser is emptied each time; they then carry
    // nearly the same time.
    while (pc.next(&item))
        if (item.kind == communication::FrameParser::Item::Frame)
            pcFrames.append({nowMs(), item.id, item.payload});
}

void Recorder::toPc(const QByteArray& bytes)
{
    consoleBytes += bytes.size();
    console.feed(bytes);
    communication::FrameParser::Item item;
    while (console.next(&item))
        if (item.kind == communication::FrameParser::Item::Ack)
            consoleAcks.append({nowMs(), item.id, QByteArray()});
}

// Only the lists are emptied: the byte totals run on, and the parsers keep their state.
void Recorder::clear()
{
    pcFrames.clear();
    consoleAcks.clear();
}

TcpTap::TcpTap(quint16 upstream, Recorder* recorder, QObject* parent)
    : QObject(parent)
    , upstreamPort(upstream)
    , rec(recorder)
    , server(new QTcpServer(this))
{
    connect(server, SIGNAL(newConnection()), this, SLOT(onNewConnection()));
    // Port 0 lets the system choose a free port, which port() then reports.
    server->listen(QHostAddress(QHostAddress::LocalHost), 0);
}

quint16 TcpTap::port() const
{
    return server->serverPort();
}

void TcpTap::onNewConnection()
{
    while (QTcpSocket* s = server->nextPendingConnection()) {
        // The tap serves one connection at a time: a new one ends the earlier pair on both sides.
        if (pcSide)
            pcSide->abort();
        if (consoleSide)
            consoleSide->abort();
        pcSide = s;
        // Without this option on both sockets, TCP may hold small frames back to join them, and
        // that delay would show in the recorded times.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        consoleSide = new QTcpSocket(this);
        consoleSide->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, SIGNAL(readyRead()), this, SLOT(fromPc()));
        connect(consoleSide.data(), SIGNAL(readyRead()), this, SLOT(fromConsole()));
        consoleSide->connectToHost(QHostAddress(QHostAddress::LocalHost), upstreamPort);
        // Blocks until the console's side is connected or 2 s have passed, before anything from
        // the PC is forwarded.
        consoleSide->waitForConnected(2000);
    }
}

void TcpTap::fromPc()
{
    if (!pcSide || !consoleSide)
        return;
    const QByteArray bytes = pcSide->readAll();
    rec->fromPc(bytes);
    consoleSide->write(bytes);
}

void TcpTap::fromConsole()
{
    if (!pcSide || !consoleSide)
        return;
    const QByteArray bytes = consoleSide->readAll();
    rec->toPc(bytes);
    pcSide->write(bytes);
}

void PacedLine::push(const QByteArray& bytes)
{
    // An idle line starts sending at once; a busy one after what it holds.
    if (queue.isEmpty())
        freeAtNs = qMax(freeAtNs, double(nowNs()));
    queue += bytes;
}

QByteArray PacedLine::take()
{
    const double now = double(nowNs());
    int n = 0;
    // At 11520 bytes per second a byte takes about 86.8 us, so 1 ms lets 11 go. freeAtNs moves on
    // by whole bytes and not to the present, so the time left over counts for the next call and a
    // late tick catches up.
    while (n < queue.size() && freeAtNs + byteNs <= now) {
        freeAtNs += byteNs;
        ++n;
    }
    const QByteArray out = queue.left(n);
    queue.remove(0, n);
    return out;
}

namespace {

// 115200 baud, 10 bits per byte on the line.
const int kLineBytesPerSecond = 11520;

} // namespace

SerialRelay::SerialRelay(const QString& editorSide, const QString& consoleSide, Recorder* recorder, QObject* parent)
    : QObject(parent)
    , rec(recorder)
    , pc(e2e::openConsoleLine(editorSide, this))
    , console(e2e::openConsoleLine(consoleSide, this))
    , toConsoleLine(kLineBytesPerSecond)
    , toPcLine(kLineBytesPerSecond)
{
    connect(pc, SIGNAL(readyRead()), this, SLOT(fromPc()));
    connect(console, SIGNAL(readyRead()), this, SLOT(fromConsole()));
    connect(&timer, SIGNAL(timeout()), this, SLOT(pump()));
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(1);
}

bool SerialRelay::isOpen() const
{
    return pc->isOpen() && console->isOpen();
}

void SerialRelay::fromPc()
{
    toConsoleLine.push(pc->readAll());
    // Sends what is already due; the 1 ms timer releases the rest.
    pump();
}

void SerialRelay::fromConsole()
{
    toPcLine.push(console->readAll());
    pump();
}

void SerialRelay::pump()
{
    // Recorded as they reach the far end of the line.
    const QByteArray toConsole = toConsoleLine.take();
    if (!toConsole.isEmpty()) {
        rec->fromPc(toConsole);
        console->write(toConsole);
    }
    const QByteArray toPc = toPcLine.take();
    if (!toPc.isEmpty()) {
        rec->toPc(toPc);
        pc->write(toPc);
    }
}

// The connections have the default type, so where the link lives in another thread its status
// reply arrives only while this thread processes events. The two Init overloads are told apart by
// the signatures in the strings.
LinkDriver::LinkDriver()
{
    auto* link = communication::CommunicationExecute::getInstance();
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), link, SLOT(onWrite(QByteArray,QByteArray)));
    connect(this, SIGNAL(Init(QString)), link, SLOT(init(QString)));
    connect(this, SIGNAL(Init(QString,int)), link, SLOT(init(QString,int)));
    connect(this, SIGNAL(commclose()), link, SLOT(Close()));
    connect(link, SIGNAL(InitStatus(int)), this, SLOT(CommInitStatus(int)));
}

void LinkDriver::CommInitStatus(int s)
{
    status = s;
}

bool LinkDriver::openTcp(quint16 port)
{
    // Cleared before the signal goes out, so that an earlier result is not taken for this one. 0
    // stands for no answer yet; any other value ends the wait, but only 2 counts as success here,
    // and 1 in openSerial.
    status = 0;
    emit Init(QStringLiteral("127.0.0.1"), int(port));
    return waitUntil([this] { return status != 0; }, 5000) && status == 2;
}

bool LinkDriver::openSerial(const QString& path)
{
    status = 0;
    emit Init(path);
    return waitUntil([this] { return status != 0; }, 5000) && status == 1;
}

void LinkDriver::close()
{
    emit commclose();
    // Waits until the link no longer reports a connection, for 2 s at most, and returns in either
    // case.
    waitUntil([] { return !communication::CommunicationExecute::getInstance()->isConnect(); }, 2000);
}

} // namespace bench
