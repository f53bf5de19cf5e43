#ifndef STARTUPPROBE_H
#define STARTUPPROBE_H

// Start-up probe: once the window has painted for the first time, prints
// "shown <ms since main> hwm <peak RSS kB>" and ends the program. With
// ORVEK_PROBE_SETTLE_MS set, it reports that long after the paint instead,
// once what is built after the first paint is there.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace startup {

inline QElapsedTimer& sinceMain()
{
    static QElapsedTimer t;
    return t;
}

inline long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class ShownProbe : public QObject
{
public:
    explicit ShownProbe(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The report runs after the paint and the flush to the screen.
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(qEnvironmentVariableIntValue("ORVEK_PROBE_SETTLE_MS"), [] {
                std::printf("shown %.3f hwm %ld\n", double(sinceMain().nsecsElapsed()) / 1e6, peakRssKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen = false;
};

} // namespace startup

#endif // STARTUPPROBE_H
