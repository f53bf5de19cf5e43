#ifndef SHELLTEST_H
#define SHELLTEST_H

// Fixtures of the shell tests: a private working directory with its own
// settings file, answering message boxes, and access to the window's members.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QStackedLayout>
#include <QToolButton>

#include "dca.h"
#include "load_save.h"
#include "m_selectview.h"
#include "mainview.h"
#include "mainwindow.h"
#include "titelalllevel.h"

namespace shelltest {

// Settings every test starts from: the TCP target is loopback.
inline QByteArray loopbackIni()
{
    return "[config]\nIP=127.0.0.1\nPORT=9\nlanguage=0\n";
}

// Makes a fresh directory the working directory for its lifetime and writes
// translations/user.ini there first (or leaves it out for a null content).
class WorkDir
{
public:
    explicit WorkDir(const QByteArray& ini = loopbackIni())
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
        QDir().mkpath(QStringLiteral("translations"));
        if (!ini.isNull())
            writeIni(ini);
    }
    ~WorkDir() { QDir::setCurrent(previous); }

    static QString iniPath() { return QDir::current().filePath(QStringLiteral("translations/user.ini")); }
    static void writeIni(const QByteArray& content)
    {
        QFile f(iniPath());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
    }
    // Value of config/key as the file holds it now; null when absent.
    static QString iniValue(const QString& key)
    {
        QSettings s(iniPath(), QSettings::IniFormat);
        const QVariant v = s.value(QStringLiteral("config/") + key);
        return v.isValid() ? v.toString() : QString();
    }

private:
    QTemporaryDir dir;
    QString previous;
};

// What the answered box showed.
struct BoxSeen
{
    bool seen = false;
    QString title;
    QString text;
};

// Watches for the next visible message box, records it and presses button.
// Gives up after about ten seconds.
inline void answerNextBox(QMessageBox::StandardButton button, BoxSeen* seen)
{
    auto* timer = new QTimer(qApp);
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            seen->seen = true;
            seen->title = box->windowTitle();
            seen->text = box->text();
            timer->stop();
            timer->deleteLater();
            delete tries;
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
            return;
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            delete tries;
        }
    });
    timer->start(20);
}

// Runs action on the next visible top-level widget of class T, then closes it.
template <typename T, typename F>
void handleNextWindow(F action)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            T* t = qobject_cast<T*>(w);
            if (t && t->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(t);
                t->close();
                return;
            }
        }
    });
    timer->start(20);
}

// Frame layout: 6 start bytes, id, 16-bit length (payload + 1), payload, sum.
inline QByteArray payloadOf(const QByteArray& frame)
{
    if (frame.size() < 10)
        return QByteArray();
    const int length = (quint8(frame.at(7)) << 8 | quint8(frame.at(8))) - 1;
    return frame.mid(9, length);
}

} // namespace shelltest

// Reads and sets the window's internals for the tests.
class MainWindowProbe
{
public:
    explicit MainWindowProbe(MainWindow* w) : w(w) {}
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
    int connected() const { return w->isConnected() ? 1 : 0; }
    void setConnected(int c) { w->setLinkStep(c ? MainWindow::LinkStep::Online : MainWindow::LinkStep::Idle); }
    int transport() const { return w->transport; }
    // Idle: the next connect action scans every serial candidate from the start.
    bool serialScan() const { return w->linkStep == MainWindow::LinkStep::Idle; }
    bool initialising() const { return w->linkStep == MainWindow::LinkStep::Loading; }
    int languageIndex() const { return w->languageIndex; }
    void showBusy(const QString& text) { w->showBusy(text); }
    void hideBusy() { w->hideBusy(); }
    QList<QWidget*> mp3Widgets() const
    {
        return {w->prevButton, w->playButton, w->nextButton, w->playModeButton, w->recordButton,
                w->fileCountLabel, w->timeLabel, w->songLabel, w->separatorLabel};
    }
    QToolButton* mp3Button(int id) const { return qobject_cast<QToolButton*>(w->mp3Buttons->button(id)); }
    QAction* action(const char* name) const { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    QMenu* menu(const char* name) const { return w->findChild<QMenu*>(QString::fromLatin1(name)); }

private:
    MainWindow* w;
};

#endif // SHELLTEST_H
