#ifndef QSINGLEAPPLICATION_H
#define QSINGLEAPPLICATION_H

// Application object that lets one instance run: a later start hands its
// last argument to the running instance over a local socket and ends.

#include <QApplication>

class QLocalServer;

class QSingleApplication : public QApplication
{
    Q_OBJECT

public:
    QSingleApplication(int& argc, char** argv);

    // True when another instance answered and took this one's message.
    bool isRunning() const;

signals:
    // A later instance has connected.
    void activateWindow();

private slots:
    void newLocalConnection();

private:
    QLocalServer* localServer;
    bool running;
};

#endif // QSINGLEAPPLICATION_H
