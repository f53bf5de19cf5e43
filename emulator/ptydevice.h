#ifndef PTYDEVICE_H
#define PTYDEVICE_H

// The master side of a pseudo-terminal as a QIODevice; the PC opens the slave
// path like a serial port.

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QSocketNotifier;

class PtyDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit PtyDevice(QObject* parent = nullptr);
    ~PtyDevice() override;

    // Creates the pseudo-terminal in raw mode and opens the device.
    bool create(QString* error);
    QString slavePath() const { return path; }
    // The line as the PC has set the slave, e.g. "115200 8N1"; empty when unreadable.
    QString lineSettings() const;
    // The console's own line; bytes that come on another are refused.
    static QString consoleLine() { return QStringLiteral("115200 8N1"); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override { return outBuf.size(); }
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private slots:
    void onReadable();
    void onWritable();

private:
    void flushOut();

    int master = -1;
    int slave = -1; // held open so the line keeps its raw settings and never hangs up
    QString path;
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    QByteArray outBuf;
    QString refusedLine; // the last wrong line reported
};

#endif // PTYDEVICE_H
