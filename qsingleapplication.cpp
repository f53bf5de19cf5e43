#include "qsingleapplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStringList>
#include <QTextStream>

QSingleApplication::QSingleApplication(int& argc, char** argv)
    : QApplication(argc, argv)
    , localServer(nullptr)
    , running(false)
{
    setOrganizationName(QStringLiteral("Quorvane"));
    setApplicationName(QStringLiteral("Orvek"));
    const QString serverName = organizationName() + applicationName();

    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::ReadWrite);
    if (socket.waitForConnected(1000)) {
        const QStringList args = arguments();
        const QString message = args.size() >= 2 ? args.last() : QString();
        QTextStream stream(&socket);
        stream << message;
        stream.flush();
        socket.waitForBytesWritten(30000);
        running = true;
        return;
    }

    localServer = new QLocalServer(this);
    connect(localServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    // Only the owner may connect; the endpoint is per user.
    localServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!localServer->listen(serverName)
        && localServer->serverError() == QAbstractSocket::AddressInUseError) {
        // Left over by an instance that did not end cleanly.
        QLocalServer::removeServer(serverName);
        localServer->listen(serverName);
    }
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
