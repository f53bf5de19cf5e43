#include "ptydevice.h"

#include "consoleframing.h"

#include <QSocketNotifier>

#include <cerrno>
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
    writeNotifier->setEnabled(false);
    connect(writeNotifier, SIGNAL(activated(int)), this, SLOT(onWritable()));
    return QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void PtyDevice::close()
{
    if (isOpen())
        QIODevice::close();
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

qint64 PtyDevice::readData(char* data, qint64 maxSize)
{
    if (master < 0)
        return -1;
    const ssize_t n = ::read(master, data, size_t(maxSize));
    if (n >= 0)
        return n;
    // Nothing there yet, or no slave open at the moment: no data, no error.
    return 0;
}

qint64 PtyDevice::writeData(const char* data, qint64 size)
{
    if (master < 0)
        return -1;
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
        if (n <= 0)
            break;
        outBuf.remove(0, int(n));
    }
    if (writeNotifier)
        writeNotifier->setEnabled(!outBuf.isEmpty());
}
