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
    // Hands over to a running instance, or listens; a socket that cannot be
    // made is said on stderr, naming it, and the instance runs without it.
    QSingleApplication(int& argc, char** argv);

    // Called before the application object exists. Where the session has no
    // runtime folder (XDG_RUNTIME_DIR), sets it to $TMPDIR/orvek-runtime-<uid>
    // (/tmp/... without TMPDIR), the one the run script uses, made private to
    // the user. A name there that is not a folder of the user's own, or one
    // others can write, is said on stderr and not used; false then.
    static bool useFallbackRuntimeDir();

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
