#ifndef MAINWINDOWPROBE_H
#define MAINWINDOWPROBE_H

// Reads and sets the window's connection state, so that a single message can be
// tested in the step that receives it.

#include "mainwindow.h"
#include "supervision.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

class MainWindowProbe
{
public:
    enum Step { Idle, Searching, Identifying, Requesting, Loading, Online };

    explicit MainWindowProbe(MainWindow* window) : w(window) {}

    // Puts the window into a step as the connect sequence would leave it, on the
    // TCP target or on a serial candidate.
    void enter(Step step, bool serial = false)
    {
        w->watchdog->stop();
        w->heartbeat->stop();
        w->linkStep = MainWindow::LinkStep(step);
        w->transport = step >= Identifying ? (serial ? 0 : 1) : -1;
        w->serialScan = serial || (step != Identifying && step != Requesting);
        w->connected = step >= Loading ? 1 : 0;
        w->initialising = step == Loading;
        w->ports.clear();
        if (step == Identifying || step == Loading)
            w->watchdog->start(supervision::ms(6000));
        if (step == Requesting)
            w->watchdog->start(supervision::ms(3500));
        if (step == Online)
            w->heartbeat->start(3000);
        w->setEnabled(step == Idle || step == Online);
        if (step == Idle || step == Online)
            w->hideBusy();
        else
            w->showBusy(step == Loading ? QLabel::tr("正在初始化数据，请稍等。") : QLabel::tr("正在连接，请稍等。"));
        w->connectAction->setText(w->connected ? QLabel::tr("断开") : QLabel::tr("连接"));
        w->linkIcon->setVisible(w->connected == 1);
        w->feedbackAction->setVisible(w->connected == 1);
        w->setConnectedTitle(w->connected == 1);
    }

    Step step() const { return Step(int(w->linkStep)); }
    int connected() const { return w->connected; }
    bool initialising() const { return w->initialising; }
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
    MainWindow* w;
};

#endif // MAINWINDOWPROBE_H
