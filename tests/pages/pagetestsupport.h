#ifndef PAGETESTSUPPORT_H
#define PAGETESTSUPPORT_H

// Small helpers of the page tests: payloads of emitted frames, switch looks.

#include <QByteArray>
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

} // namespace pagetest

#endif // PAGETESTSUPPORT_H
