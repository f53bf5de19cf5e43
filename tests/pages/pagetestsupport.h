#ifndef PAGETESTSUPPORT_H
#define PAGETESTSUPPORT_H

// Small helpers of the page tests: payloads of emitted frames, switch looks,
// paint counts and what a window shows.

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QList>
#include <QSignalSpy>
#include <QWidget>

namespace pagetest {

// Payload of one DeviceFrame: after header, id and length, before the sum.
inline QByteArray payloadOf(const QByteArray& frame)
{
    if (frame.size() < 10)
        return QByteArray();
    const int length = (quint8(frame.at(7)) << 8) | quint8(frame.at(8));
    return frame.mid(9, length - 1);
}

// Payloads of the CommunicationWrite(check, frame) emissions in a spy; each
// check must acknowledge its own frame's id.
inline QList<QByteArray> payloads(const QSignalSpy& spy)
{
    QList<QByteArray> out;
    for (const QList<QVariant>& args : spy) {
        const QByteArray check = args.at(0).toByteArray();
        const QByteArray frame = args.at(1).toByteArray();
        if (check.size() != 4 || frame.size() < 10 || check.at(3) != frame.at(6))
            out << QByteArray("bad check");
        else
            out << payloadOf(frame);
    }
    return out;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The "on" looks of the strip buttons carry these colours.
inline bool muteOn(const QWidget* w) { return w->styleSheet().contains(QLatin1String("rgb(160, 51, 51)")); }
inline bool pflOn(const QWidget* w) { return w->styleSheet().contains(QLatin1String("rgb(160,160,50)")); }
inline bool phantomOn(const QWidget* w) { return w->styleSheet().contains(QLatin1String("rgb(41, 83, 41)")); }
inline bool switchOff(const QWidget* w) { return w->styleSheet().contains(QLatin1String("rgba(83, 26, 26, 0)")); }

// Paint events of a widget and of the widgets in it when it was made.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* top)
    {
        top->installEventFilter(this);
        const auto all = top->findChildren<QWidget*>();
        for (QWidget* w : all)
            w->installEventFilter(this);
    }
    int of(QObject* w) const { return counts.value(w); }
    QStringList painted() const
    {
        QStringList names;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > 0)
                names << it.key()->objectName();
        names.sort();
        return names;
    }
    void clear() { counts.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        return false;
    }

private:
    QHash<QObject*, int> counts;
};

// What the window shows: its backing store, as the screen has it.
inline QImage onScreen(QWidget* window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace pagetest

#endif // PAGETESTSUPPORT_H
