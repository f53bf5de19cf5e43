/*
 * Runs a waiting action's callback when its last frame is acknowledged and its answer, if one is
 * wanted, has come, in either order. acknowledged() and received() each settle their half, then
 * tellIfDone() decides and removes the entry.
 */
#include "acknotice.h"

#include "communicationexecute.h"

AckNotice::AckNotice(QObject* parent)
    : QObject(parent)
{
}

void AckNotice::await(const QList<QByteArray>& frames, std::function<void()> tell)
{
    await(frames, nullptr, std::move(tell));
}

void AckNotice::await(const QList<QByteArray>& frames, std::function<bool(const QByteArray&)> isAnswer,
                      std::function<void()> tell)
{
    // With no frames nothing is queued, so tell never runs.
    if (frames.isEmpty())
        return;
    Awaited a{frames, std::move(tell), std::move(isAnswer)};
    a.answered = !a.isAnswer;
    awaited.append(a);
}

void AckNotice::followLink()
{
    // A second connection would deliver each acknowledgement twice and strike off two equal frames
    // for one.
    if (following)
        return;
    following = true;
    using communication::CommunicationExecute;
    connect(CommunicationExecute::getInstance(), &CommunicationExecute::acknowledged, this, &AckNotice::acknowledged);
    connect(CommunicationExecute::getInstance(), &CommunicationExecute::response, this, &AckNotice::received);
    forgetWhenLinkEnds();
}

void AckNotice::forgetWhenLinkEnds()
{
    if (watchingEnd)
        return;
    watchingEnd = true;
    using communication::CommunicationExecute;
    CommunicationExecute* link = CommunicationExecute::getInstance();
    connect(link, &CommunicationExecute::exception_signals, this, &AckNotice::forget);
    connect(link, &CommunicationExecute::InitStatus, this, &AckNotice::forget);
    connect(link, &CommunicationExecute::drainEnded, this, &AckNotice::forget);
}

void AckNotice::forget()
{
    awaited.clear();
}

void AckNotice::acknowledged(const QByteArray& frame)
{
    for (int i = 0; i < awaited.size(); ++i) {
        // One acknowledgement settles one frame of the oldest entry holding it: two entries with
        // the same frame need two.
        if (awaited[i].frames.removeOne(frame)) {
            tellIfDone(i);
            return;
        }
    }
}

void AckNotice::received(const QByteArray& payload)
{
    for (int i = 0; i < awaited.size(); ++i) {
        Awaited& a = awaited[i];
        // Testing answered first also keeps an empty isAnswer from being called, which would
        // throw.
        if (a.answered || !a.isAnswer(payload))
            continue;
        a.answered = true;
        // The callback may have changed the list, so the scan stops.
        if (tellIfDone(i))
            return;
    }
}

bool AckNotice::tellIfDone(int i)
{
    if (!awaited.at(i).frames.isEmpty() || !awaited.at(i).answered)
        return false;
    // Taken out first: the box may run an event loop that brings more.
    const std::function<void()> tell = awaited.takeAt(i).tell;
    if (tell)
        tell();
    return true;
}
