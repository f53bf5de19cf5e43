/*
 * Joins the master end of a pseudo-terminal to the Qt event loop as an unbuffered device. create()
 * opens both ends and sets two notifiers on the master. Input goes from the read notifier through
 * readyRead() to the owner's read, which ends in readData(); there the line settings decide
 * whether the bytes count. Output gathers in outBuf, and flushOut() writes what the terminal
 * takes, with the write notifier calling for the rest. close() releases both ends and also runs at
 * the start of create().
 */
#include "ptydevice.h"

#include "consoleframing.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
const int MaxPendingOut = 1 << 20; // bytes kept while nobody reads the line
}

PtyDevice::PtyDevice(QObject* parent)
    : QIODevice(parent)
{
}

PtyDevice::~PtyDevice()
{
    close();
}

bool PtyDevice::create(QString* error)
{
    close();
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        if (error)
            *error = QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    }
    const char* name = ::ptsname(master);
    path = name ? QString::fromLocal8Bit(name) : QString();
    slave = path.isEmpty() ? -1 : ::open(name, O_RDWR | O_NOCTTY);
    if (slave < 0) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        close();
        return false;
    }
    termios tio;
    // Raw mode turns off echo and newline changes, so frames pass byte for byte.
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    readNotifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(readNotifier, SIGNAL(activated(int)), this, SLOT(onReadable()));
    writeNotifier = new QSocketNotifier(master, QSocketNotifier::Write, this);
    // Off until output is left over: a terminal with room is writable all the time and would keep
    // firing.
    writeNotifier->setEnabled(false);
    connect(writeNotifier, SIGNAL(activated(int)), this, SLOT(onWritable()));
    return QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void PtyDevice::close()
{
    if (isOpen())
        QIODevice::close();
    // The notifiers go before the descriptors they watch, whose numbers the system may hand out
    // again.
    delete readNotifier;
    readNotifier = nullptr;
    delete writeNotifier;
    writeNotifier = nullptr;
    if (slave >= 0)
        ::close(slave);
    if (master >= 0)
        ::close(master);
    slave = master = -1;
    outBuf.clear();
}

qint64 PtyDevice::bytesAvailable() const
{
    int n = 0;
    if (master >= 0 && ::ioctl(master, FIONREAD, &n) == 0 && n > 0)
        return n + QIODevice::bytesAvailable();
    return QIODevice::bytesAvailable();
}

QString PtyDevice::lineSettings() const
{
    termios tio;
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0)
        return QString();
    int baud = 0;
    // Unequal input and output speeds pick B0 and leave baud 0, which never matches the console's
    // line.
    switch (::cfgetispeed(&tio) == ::cfgetospeed(&tio) ? ::cfgetospeed(&tio) : B0) {
    case B9600: baud = 9600; break;
    case B19200: baud = 19200; break;
    case B38400: baud = 38400; break;
    case B57600: baud = 57600; break;
    case B115200: baud = 115200; break;
    case B230400: baud = 230400; break;
    default: break;
    }
    int bits = 8;
    switch (tio.c_cflag & CSIZE) {
    case CS5: bits = 5; break;
    case CS6: bits = 6; break;
    case CS7: bits = 7; break;
    default: break;
    }
    const char parity = !(tio.c_cflag & PARENB) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
    const int stops = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(bits).arg(QLatin1Char(parity)).arg(stops);
}

qint64 PtyDevice::readData(char* data, qint64 maxSize)
{
    if (master < 0)
        return -1;
    // Read before the line is checked, so refused bytes are gone and do not turn up later once the
    // settings are right.
    const ssize_t n = ::read(master, data, size_t(maxSize));
    if (n > 0) {
        // On another line the console sees no frames, only noise: nothing is taken.
        const QString line = lineSettings();
        if (line != consoleLine()) {
            // Reported once for each change of wrong line; a good read clears the memory, so the
            // same line is then reported again.
            if (line != refusedLine)
                std::fprintf(stderr, "orvek-emulator: line %s refused, the console runs %s\n",
                             line.toLocal8Bit().constData(), consoleLine().toLocal8Bit().constData());
            refusedLine = line;
            return 0;
        }
        refusedLine.clear();
    }
    if (n >= 0)
        return n;
    // Nothing there yet, or no slave open at the moment: no data, no error.
    return 0;
}

qint64 PtyDevice::writeData(const char* data, qint64 size)
{
    if (master < 0)
        return -1;
    // A write is dropped whole and still reported as written. With 1048570 bytes waiting, 6 more
    // fit and 7 do not.
    if (outBuf.size() + size > MaxPendingOut) {
        EMU_DEBUG << "line not read, output dropped";
        return size;
    }
    outBuf.append(data, int(size));
    flushOut();
    return size;
}

void PtyDevice::onReadable()
{
    emit readyRead();
}

void PtyDevice::onWritable()
{
    flushOut();
}

void PtyDevice::flushOut()
{
    while (!outBuf.isEmpty()) {
        const ssize_t n = ::write(master, outBuf.constData(), size_t(outBuf.size()));
        // The master does not block, so a full terminal ends the loop and the rest stays: of 100
        // bytes with 60 taken, 40 wait and the notifier goes on.
        if (n <= 0)
            break;
        outBuf.remove(0, int(n));
    }
    if (writeNotifier)
        writeNotifier->setEnabled(!outBuf.isEmpty());
}
