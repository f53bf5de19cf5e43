/*
 * Clicks the mute button of each strip that is muted, then runs the event loop until as many
 * acknowledgements have come in or the time is up.
 */
#include "benchrig.h"

#include "benchcommon.h"
#include "e2esupport.h"

#include "communicationexecute.h"
#include "m_selectview.h"
#include "mainwindow.h"
#include "stripwidgets.h"

#include <QToolButton>
#include <QTest>

int bench::unmuteAll(e2e::Rig& rig)
{
    using communication::CommunicationExecute;
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    int acks = 0;
    // Connected before the first click, so that no acknowledgement is missed. The lambda refers to
    // the local acks, which is why the connection is cut before returning.
    const QMetaObject::Connection counting = QObject::connect(
        CommunicationExecute::getInstance(), &CommunicationExecute::acknowledged, overview,
        [&acks](const QByteArray&) { ++acks; });
    int sent = 0;
    for (int c = 0; c < 22; ++c) {
        const qint32* mute = StripWidgets::muteOf(c);
        if (mute && *mute != 0 && overview->muteButton(c)) {
            overview->muteButton(c)->click();
            // Each click adds 300 ms to the wait below: ten unmutes allow 4 s.
            ++sent;
        }
    }
    // One frame per link tick; the console applies each as it acknowledges it.
    if (!QTest::qWaitFor([&] { return acks >= sent; }, 1000 + 300 * sent))
        bench::note(QStringLiteral("%1 of %2 unmutes acknowledged: the strips left muted draw no level")
                        .arg(acks)
                        .arg(sent));
    QObject::disconnect(counting);
    return sent;
}
