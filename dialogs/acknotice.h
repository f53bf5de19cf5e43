#ifndef ACKNOTICE_H
#define ACKNOTICE_H

// Tells the operator an action is done once the console has acknowledged the
// frames that do it. An action still waiting when the link goes is never told:
// the link's failure is what the operator hears.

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
    // Takes the acknowledgements from the process-wide link, and forgets
    // everything when the link reports a failure or a new opening.
    void followLink();
    void forget();
    // A frame the console has acknowledged.
    void acknowledged(const QByteArray& frame);

private:
    struct Awaited
    {
        QList<QByteArray> frames;
        std::function<void()> tell;
    };
    QList<Awaited> awaited;
    bool following = false;
};

#endif // ACKNOTICE_H
