#include "qsingleapplication.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

// How long a start waits for another start's handshake to finish.
constexpr int HandshakeLockWaitMs = 10000;

// The user's own runtime directory, or "" where there is none.
QString runtimeDir()
{
#ifdef Q_OS_UNIX
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty() && QDir().mkpath(dir))
        return dir;
#endif
    return QString();
}

// Where the endpoint of that name lives: in the user's own runtime
// directory, so that another user's instance can neither block nor take it.
QString endpointFor(const QString& name)
{
    const QString dir = runtimeDir();
    return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

QString lockPathFor(const QString& name)
{
    const QString dir = runtimeDir();
    return QDir(dir.isEmpty() ? QDir::tempPath() : dir).filePath(name + QStringLiteral(".lock"));
}

// Hands message to a running instance; false when none answers.
bool sendToRunning(const QString& endpoint, const QString& message)
{
    QLocalSocket socket;
    socket.connectToServer(endpoint, QIODevice::ReadWrite);
    if (!socket.waitForConnected(1000))
        return false;
    QTextStream stream(&socket);
    stream << message;
    stream.flush();
    socket.waitForBytesWritten(30000);
    return true;
}

// Held for the rest of the run on the runtime folder, the lock the run
// script holds while its editor runs, so that the script sees an editor
// started by hand too. Not had (the script that started this one holds it):
// nothing to do.
void holdRuntimeLock()
{
#ifdef Q_OS_UNIX
    const QString dir = runtimeDir();
    if (dir.isEmpty())
        return;
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        ::close(fd);
#endif
}

} // namespace

bool QSingleApplication::useFallbackRuntimeDir()
{
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return true;
    QByteArray tmp = qgetenv("TMPDIR");
    if (tmp.isEmpty())
        tmp = "/tmp";
    const QByteArray dir = tmp + "/orvek-runtime-" + QByteArray::number(qulonglong(::geteuid()));
    ::mkdir(dir.constData(), 0700);
    // Looked at once opened, so that nothing can swap the name in between.
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    const char* wrong = nullptr;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        wrong = "is not a folder of this user's own";
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        wrong = "can be written by others";
    else if (::fchmod(fd, 0700) != 0)
        wrong = "cannot be made private";
    if (fd >= 0)
        ::close(fd);
    if (wrong) {
        std::fprintf(stderr, "%s %s: remove it or set XDG_RUNTIME_DIR\n", dir.constData(), wrong);
        return false;
    }
    qputenv("XDG_RUNTIME_DIR", dir);
#endif
    return true;
}

QSingleApplication::QSingleApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , localServer(nullptr)
    , running(false)
{
    setOrganizationName(QStringLiteral("Quorvane"));
    setApplicationName(QStringLiteral("Orvek"));
    const QString serverName = organizationName() + applicationName();
    const QString endpoint = endpointFor(serverName);
    const QStringList args = arguments();
    const QString message = args.size() >= 2 ? args.last() : QString();

    if (sendToRunning(endpoint, message)) {
        running = true;
        return;
    }
    // Starts at the same moment take turns from here, so that only one of
    // them listens; the others then find it. Without the lock (it cannot
    // be had) the start goes on as before.
    QLockFile lock(lockPathFor(serverName));
    if (lock.tryLock(HandshakeLockWaitMs) && sendToRunning(endpoint, message)) {
        running = true;
        return;
    }

    localServer = new QLocalServer(this);
    connect(localServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    // Only the owner may connect.
    localServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!localServer->listen(endpoint)
        && localServer->serverError() == QAbstractSocket::AddressInUseError) {
        // Left over by an instance that did not end cleanly.
        QLocalServer::removeServer(endpoint);
        localServer->listen(endpoint);
    }
    if (localServer->isListening()) {
        holdRuntimeLock();
        return;
    }
    // Said, so that two editors running side by side have a cause.
    const QString where = QDir::isAbsolutePath(endpoint) ? endpoint : QDir(QDir::tempPath()).filePath(endpoint);
    const QByteArray path = QFile::encodeName(where);
    QByteArray why = localServer->errorString().toLocal8Bit();
#ifdef Q_OS_UNIX
    if (size_t(path.size()) >= sizeof(sockaddr_un::sun_path))
        why = "the path is longer than the system's " + QByteArray::number(int(sizeof(sockaddr_un::sun_path) - 1)) + " bytes";
#endif
    std::fprintf(stderr, "cannot make the single-instance socket %s (%s): a later start will not find this one\n",
                 path.constData(), why.constData());
}

bool QSingleApplication::isRunning() const
{
    return running;
}

void QSingleApplication::newLocalConnection()
{
    QLocalSocket* socket = localServer->nextPendingConnection();
    if (!socket)
        return;
    socket->waitForReadyRead(1000);
    QTextStream stream(socket);
    QString word;
    stream >> word;
    emit activateWindow();
    delete socket;
}
