#ifndef STARTUPPROBE_H
#define STARTUPPROBE_H

// Start-up probe: once the window has painted for the first time and
// startedUp() holds (what the program builds after its first paint is
// there), prints "shown <ms since main> hwm <peak RSS kB at the paint>
// done <ms since main> peak <peak RSS kB then>" and ends the program.
// With ORVEK_PROBE_AT_PAINT=1 in the environment it ends at the paint.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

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
    explicit ShownProbe(QWidget* window, std::function<bool()> startedUp = {})
        : QObject(window), done(std::move(startedUp))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The report runs after the paint and the flush to the screen.
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, this, [this] {
                shownMs = double(sinceMain().nsecsElapsed()) / 1e6;
                shownKb = peakRssKb();
                finishWhenStarted();
            });
        }
        return false;
    }

private:
    void finishWhenStarted()
    {
        // ORVEK_PROBE_AT_PAINT=1 ends at the paint (instruction counts up to it).
        if (done && !done() && qgetenv("ORVEK_PROBE_AT_PAINT") != "1") {
            QTimer::singleShot(10, this, [this] { finishWhenStarted(); });
            return;
        }
        std::printf("shown %.3f hwm %ld done %.3f peak %ld\n", shownMs, shownKb,
                    double(sinceMain().nsecsElapsed()) / 1e6, peakRssKb());
        std::fflush(stdout);
        // Counted up to the paint: the window's teardown is not part of it.
        if (qgetenv("ORVEK_PROBE_AT_PAINT") == "1")
            std::_Exit(0);
        QCoreApplication::exit(0);
    }

    std::function<bool()> done;
    bool seen = false;
    double shownMs = 0;
    long shownKb = 0;
};

} // namespace startup

#endif // STARTUPPROBE_H
