#ifndef MAINWINDOWPROBE_H
#define MAINWINDOWPROBE_H

// Brings the window into a step of the connection session through the session's
// own inputs (the operator's connect action, the link's results, the console's
// messages), so that a single message can be tested in the step that receives it;
// and reads what the operator sees.

#include "communicationexecute.h"
#include "mainwindow.h"
#include "promptrecorder.h"
#include "supervision.h"
#include "tablesnapshot.h"

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>
#include <QToolButton>
#include <QVector>

class MainWindowProbe
{
public:
    enum Step { Idle, Searching, Identifying, Requesting, Loading, Online };

    explicit MainWindowProbe(MainWindow* window) : w(window) {}

    // The step as the connect sequence leaves it, on the TCP target or on a
    // serial candidate. The link does not see the way there, its boxes are
    // answered here, and the tables stay as they were.
    void enter(Step step, bool serial = false)
    {
        const TableSnapshot tables = TableSnapshot::take();
        PromptRecorder boxes;
        const LinkMute mute(w);
        toIdle();
        // A search from the start, with no link chosen yet; for idle the target refuses.
        invoke("Actoin_Connect");
        w->ports.clear();
        if (step == Idle)
            w->CommInitStatus(-2);
        if (step >= Identifying)
            w->CommInitStatus(serial ? 1 : 2);
        if (step >= Requesting)
            w->CommunicationData(QByteArray::fromHex("F71216"));
        if (step >= Loading)
            w->CommunicationData(QByteArray::fromHex("F1F07F"));
        if (step >= Online) {
            w->CommunicationData(QByteArray::fromHex("F200") + QByteArray(AllData::StateDumpSizeExtra, char(0)));
            // The pages show the tables as they were, as after a state with those values.
            tables.restore();
            w->refreshAfterLoad(false);
            w->setLinkModeChecks(AllData::linkMode);
        }
        tables.restore();
    }

    Step step() const
    {
        switch (w->linkStep) {
        case MainWindow::LinkStep::Idle: return Idle;
        case MainWindow::LinkStep::Searching: return Searching;
        case MainWindow::LinkStep::Identifying: return Identifying;
        case MainWindow::LinkStep::Requesting: return Requesting;
        case MainWindow::LinkStep::Online: return Online;
        default: return Loading; // the connect sequence's dump or an awaited state
        }
    }
    int connected() const { return w->isConnected() ? 1 : 0; }
    bool initialising() const { return w->linkStep == MainWindow::LinkStep::Loading; }
    bool watchdogActive() const { return w->watchdog->isActive(); }
    int watchdogInterval() const { return w->watchdog->interval(); }
    bool heartbeatActive() const { return w->heartbeat->isActive(); }
    QString connectCaption() const { return w->connectAction->text(); }
    bool overlayShown() const { return !w->busyOverlay->isHidden(); }
    QString overlayText() const { return w->busyOverlay->text(); }
    bool linkIconShown() const { return !w->linkIcon->isHidden(); }
    // The menu bar's feedback suppressor entry can be chosen.
    bool feedbackOffered() const { return w->feedbackAction->isVisible() && w->feedbackAction->isEnabled(); }
    QLabel* fileCountLabel() const { return w->fileCountLabel; }
    QLabel* timeLabel() const { return w->timeLabel; }
    QLabel* songLabel() const { return w->songLabel; }
    QLabel* separatorLabel() const { return w->separatorLabel; }
    bool mp3BarShown() const { return !w->playButton->isHidden(); }
    int mp3Status() const { return w->mp3Status; }
    void setMp3Status(int s) { w->mp3Status = s; }
    void startWatchdog(int ms) { w->watchdog->start(ms); }

private:
    // From any step back to idle, as a lost device or a wrong console ends it.
    void toIdle()
    {
        if (w->isConnected())
            w->CommunicationCheckout(-3);
        else if (w->linkStep != MainWindow::LinkStep::Idle)
            w->CommunicationCheckout(-4);
    }

    void invoke(const char* slot) { QMetaObject::invokeMethod(w, slot, Qt::DirectConnection); }

    // The window's requests towards the link and the link's slots that take them,
    // held back while the probe drives the window.
    struct Wire
    {
        const char* signal;
        const char* slot;
    };
    static QVector<Wire> linkWires()
    {
        return {{SIGNAL(CommunicationWrite(QByteArray,QByteArray)), SLOT(onWrite(QByteArray,QByteArray))},
                {SIGNAL(IoWrite(QByteArray)), SLOT(onWrite(QByteArray))},
                {SIGNAL(Init(QString)), SLOT(init(QString))},
                {SIGNAL(Init(QString,int)), SLOT(init(QString,int))},
                {SIGNAL(commclose()), SLOT(Close())}};
    }

    struct LinkMute
    {
        explicit LinkMute(MainWindow* window) : w(window)
        {
            for (const Wire& wire : linkWires())
                QObject::disconnect(w, wire.signal, link(), wire.slot);
        }
        ~LinkMute()
        {
            for (const Wire& wire : linkWires())
                QObject::connect(w, wire.signal, link(), wire.slot);
        }
        static QObject* link() { return communication::CommunicationExecute::getInstance(); }
        MainWindow* w;
    };

    MainWindow* w;
};

#endif // MAINWINDOWPROBE_H
