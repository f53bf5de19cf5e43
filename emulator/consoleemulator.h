#ifndef CONSOLEEMULATOR_H
#define CONSOLEEMULATOR_H

// The emulator process: the console model behind one transport (TCP on
// 127.0.0.1, a pseudo-terminal or a serial device), its timers and the line
// commands read from stdin.

#include "consolelink.h"
#include "consolemodel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

class PtyDevice;
class QTcpServer;
class QTcpSocket;

class ConsoleEmulator : public QObject
{
    Q_OBJECT
public:
    enum Transport { NoTransport, Tcp, Pty, Serial };

    struct Options
    {
        Transport transport = NoTransport;
        quint16 tcpPort = 0;
        QString serialPath;
        int statusMs = 200;        // status report period once polled; 0 none
        int randomEchoMs = 0;      // random console-side change period; 0 none
        int echoDelayMs = 0;       // the answers to the PC's frames go out this late, in order
        int linkDelayMs = 0;       // every byte each way arrives this late, in order
        bool randomState = false;
        quint32 stateSeed = 0;
        quint32 echoSeed = 1;
        bool help = false;
        int editorPid = 0;         // exit once this process has ended; 0 none
        ConsoleModel::Options model;
        ConsoleLink::Faults faults;
    };

    static bool parseArguments(const QStringList& args, Options* options, QString* error);
    static QString usage();
    // The line commands, one a line with what each does.
    static QString lineCommands();

    explicit ConsoleEmulator(const Options& options, QObject* parent = nullptr);
    ~ConsoleEmulator() override;

    // Opens the transport; endpoint() then names it ("tcp 127.0.0.1 <port>", ...).
    bool start(QString* error);
    QString endpoint() const;

    // One line command; returns the reply (one line; "help" gives several). *quit is set by "quit".
    QString command(const QString& line, bool* quit = nullptr);

    ConsoleModel& model() { return console; }
    ConsoleLink& link() { return wire; }
    quint16 tcpPort() const;

private slots:
    void onNewConnection();
    void onClientGone();
    void onReceived(const QByteArray& payload);
    void onStatusTick();
    void onRandomEcho();
    void onClock();
    void onSerialError(QSerialPort::SerialPortError error);

private:
    void endSession();
    void updateStatusTimer();
    QString sendCommand(const QString& hex, bool framed);
    QString echoCommand(const QStringList& words);
    QString consoleCommand(const QString& hex);
    QString sendPayload(const QByteArray& payload);
    QString statsText() const;

    Options opts;
    ConsoleModel console;
    ConsoleLink wire;
    QTcpServer* server = nullptr;
    QPointer<QTcpSocket> client;
    PtyDevice* pty = nullptr;
    QSerialPort* serial = nullptr;
    QTimer statusTimer;
    QTimer echoTimer;
    QTimer clockTimer;
    QElapsedTimer clock;
    // While holding, the answers to the PC's frames wait here, in order.
    bool holding = false;
    QList<QByteArray> held;
    // Answers sent late belong to the session they were made in.
    int session = 0;
};

#endif // CONSOLEEMULATOR_H
