#ifndef MAINWINDOWPROBE_H
#define MAINWINDOWPROBE_H

// The tests' access to the window. Brings it into a step of the connection
// session through the session's own inputs only (the operator's connect action,
// the link's results, the console's messages, a state asked for), so that a
// single message can be tested in the step that receives it; and reads the
// step, what the operator sees and the window's parts.

#include "communicationexecute.h"
#include "dca.h"
#include "load_save.h"
#include "m_selectview.h"
#include "mainview.h"
#include "mainwindow.h"
#include "promptrecorder.h"
#include "tablesnapshot.h"
#include "titelalllevel.h"

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMetaObject>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVector>

class MainWindowProbe
{
public:
    using Step = MainWindow::LinkStep;

    explicit MainWindowProbe(MainWindow* window) : w(window) {}

    // The step as the session leaves it, on the TCP target or on a serial
    // candidate: Idle after a refused search, the steps of the connect sequence,
    // Online after the first dump, and a state awaited after a recall or an
    // upload. The link does not see the way there, its boxes are answered here,
    // and the tables stay as they were.
    void enter(Step step, bool serial = false)
    {
        const TableSnapshot tables = TableSnapshot::take();
        PromptRecorder boxes;
        const LinkMute mute(w);
        toIdle();
        // A search from the start in which no serial candidate opens.
        invoke("Actoin_Connect");
        while (w->linkStep == Step::Searching && !w->search.ports.isEmpty())
            w->CommInitStatus(-1);
        const int along = depth(step);
        if (step == Step::Idle)
            w->CommInitStatus(-2);
        if (along >= depth(Step::Identifying))
            w->CommInitStatus(serial ? 1 : 2);
        if (along >= depth(Step::Requesting))
            w->CommunicationData(QByteArray::fromHex("F71216"));
        if (along >= depth(Step::Loading)) {
            w->CommunicationData(QByteArray::fromHex("F1F07F"));
            // The console has the dump request, sent once.
            w->acknowledgeRequest(w->stateWait.request, 1);
        }
        if (along >= depth(Step::Online)) {
            w->CommunicationData(QByteArray::fromHex("F200") + QByteArray(AllData::StateDumpSizeExtra, char(0)));
            // The pages show the tables as they were, as after a state with those values.
            tables.restore();
            w->refreshAfterLoad(false);
            w->setLinkModeChecks(AllData::linkMode);
        }
        if (step == Step::AwaitingState || step == Step::AwaitingUpload)
            QMetaObject::invokeMethod(w, "awaitState", Qt::DirectConnection,
                                      Q_ARG(bool, step == Step::AwaitingUpload));
        tables.restore();
    }

    Step step() const { return w->linkStep; }
    int connected() const { return w->isConnected() ? 1 : 0; }
    int transport() const { return w->search.transport; }
    // Idle: the next connect action scans every serial candidate from the start.
    bool serialScan() const { return w->linkStep == Step::Idle; }
    bool initialising() const { return w->linkStep == Step::Loading; }
    bool watchdogActive() const { return w->watchdog->isActive(); }
    int watchdogInterval() const { return w->watchdog->interval(); }
    bool heartbeatActive() const { return w->heartbeat->isActive(); }
    QString connectCaption() const { return w->connectAction->text(); }
    bool overlayShown() const { return !w->busyOverlay->isHidden(); }
    QString overlayText() const { return w->busyOverlay->text(); }
    bool linkIconShown() const { return !w->linkIcon->isHidden(); }
    // The menu bar's feedback suppressor entry can be chosen.
    bool feedbackOffered() const { return w->feedbackAction->isVisible() && w->feedbackAction->isEnabled(); }
    bool mp3BarShown() const { return !w->playButton->isHidden(); }
    int mp3Status() const { return w->mp3Status; }
    void setMp3Status(int s) { w->mp3Status = s; }
    void startWatchdog(int ms) { w->watchdog->start(ms); }

    MainWindow* window() const { return w; }
    QWidget* currentPage() const { return w->pageStack->currentWidget(); }
    QStackedLayout* pageStack() const { return w->pageStack; }
    MainView* mainView() const { return w->workspace(); }
    M_SelectView* selectView() const { return w->selectView; }
    Vondal_TitelAllLevel* levelStrip() const { return w->levelStrip; }
    QWidget* currentStrip() const { return w->stripStack->currentWidget(); }
    DCA* dcaDialog() const { return w->dcaGroups(); }
    Load_Save* sceneDialog() const { return w->sceneDialog; }
    QLabel* busyOverlay() const { return w->busyOverlay; }
    QLabel* linkIcon() const { return w->linkIcon; }
    QTimer* watchdog() const { return w->watchdog; }
    QTimer* heartbeat() const { return w->heartbeat; }
    int languageIndex() const { return w->languageIndex; }
    QLabel* fileCountLabel() const { return w->fileCountLabel; }
    QLabel* timeLabel() const { return w->timeLabel; }
    QLabel* songLabel() const { return w->songLabel; }
    QLabel* separatorLabel() const { return w->separatorLabel; }
    QList<QWidget*> mp3Widgets() const
    {
        return {w->prevButton, w->playButton, w->nextButton, w->playModeButton, w->recordButton,
                w->fileCountLabel, w->timeLabel, w->songLabel, w->separatorLabel};
    }
    QToolButton* mp3Button(int id) const { return qobject_cast<QToolButton*>(w->mp3Buttons->button(id)); }
    QAction* action(const char* name) const { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    QMenu* menu(const char* name) const { return w->findChild<QMenu*>(QString::fromLatin1(name)); }

    // The window's requests towards the link, held back for its lifetime.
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
        LinkMute(const LinkMute&) = delete;
        LinkMute& operator=(const LinkMute&) = delete;
        static QObject* link() { return communication::CommunicationExecute::getInstance(); }
        MainWindow* w;
    };

private:
    // How far along the connect sequence a step lies; a state awaited comes
    // after the first dump.
    static int depth(Step s)
    {
        switch (s) {
        case Step::Identifying: return 1;
        case Step::Requesting: return 2;
        case Step::Loading: return 3;
        case Step::Online:
        case Step::AwaitingState:
        case Step::AwaitingUpload: return 4;
        default: return 0;
        }
    }

    // From any step back to idle, as a lost device or a wrong console ends it.
    void toIdle()
    {
        if (w->isConnected())
            w->CommunicationCheckout(-3);
        else if (w->linkStep != Step::Idle)
            w->CommunicationCheckout(-4);
    }

    void invoke(const char* slot) { QMetaObject::invokeMethod(w, slot, Qt::DirectConnection); }

    // The window's requests towards the link and the link's slots that take them.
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

    MainWindow* w;
};

#endif // MAINWINDOWPROBE_H
