#include "acknotice.h"

#include "communicationexecute.h"

AckNotice::AckNotice(QObject* parent)
    : QObject(parent)
{
}

void AckNotice::await(const QList<QByteArray>& frames, std::function<void()> tell)
{
    if (!frames.isEmpty())
        awaited.append(Awaited{frames, std::move(tell)});
}

void AckNotice::followLink()
{
    if (following)
        return;
    following = true;
    using communication::CommunicationExecute;
    connect(CommunicationExecute::getInstance(), &CommunicationExecute::acknowledged, this, &AckNotice::acknowledged);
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
        if (!awaited[i].frames.removeOne(frame))
            continue;
        if (!awaited.at(i).frames.isEmpty())
            return;
        // Taken out first: the box may run an event loop that brings more.
        const std::function<void()> tell = awaited.takeAt(i).tell;
        if (tell)
            tell();
        return;
    }
}
