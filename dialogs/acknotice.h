#ifndef ACKNOTICE_H
#define ACKNOTICE_H

// Tells the operator an action is done once the console has acknowledged the
// frames that do it. An action still waiting when the link goes (a failure, a
// new opening, or the close after a disconnect) is never told: the link's
// failure is what the operator hears.

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class AckNotice : public QObject
{
    Q_OBJECT

public:
    explicit AckNotice(QObject* parent = nullptr);

    // Runs tell once, when each of the frames, as built, has been acknowledged.
    void await(const QList<QByteArray>& frames, std::function<void()> tell);
    // The same, once the console has also sent a message that isAnswer takes
    // for the action's answer (any time after this call).
    void await(const QList<QByteArray>& frames, std::function<bool(const QByteArray&)> isAnswer,
               std::function<void()> tell);
    // Takes the acknowledgements from the process-wide link, and forgets
    // everything when the link goes (forgetWhenLinkEnds).
    void followLink();
    // Forgets everything when the process-wide link reports a failure, a new
    // opening or its close after a disconnect.
    void forgetWhenLinkEnds();
    void forget();
    // A frame the console has acknowledged.
    void acknowledged(const QByteArray& frame);
    // A message from the console.
    void received(const QByteArray& payload);

private:
    struct Awaited
    {
        QList<QByteArray> frames;
        std::function<void()> tell;
        std::function<bool(const QByteArray&)> isAnswer; // null: no answer awaited
        bool answered = true;
    };
    // Runs entry i's tell if nothing of it is awaited any more.
    bool tellIfDone(int i);
    QList<Awaited> awaited;
    bool following = false;
    bool watchingEnd = false;
};

#endif // ACKNOTICE_H
