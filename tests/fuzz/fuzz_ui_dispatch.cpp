// The window's dispatcher of console messages, fed with arbitrary payloads in
// any step of the connect sequence. Input: byte 0 picks the step (bits 0-2,
// modulo 6), the overview page (bit 3), the serial link (bit 4) and a flood
// (bit 5); then payloads, each behind a 16-bit big-endian length. A flood sends
// the first few payloads many times through the event loop and answers no box
// until all have been handled: no two boxes with the same text may then be open.
// Without a flood, on the open editor (CH1's) the gain slider is held down and
// 1.5 half typed into band 2's gain before the messages: unless the link went,
// the editor changed or a message ended the band's holds (an EQ reset), both
// are kept, and the edit keeps the focus.

#include "mainwindowprobe.h"
#include "ownruntime.h"
#include "alldata.h"
#include "mainwindow.h"
#include "promptrecorder.h"
#include "sliderhold.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

MainWindow* window = nullptr;
MainWindowProbe* probe = nullptr;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

// Font configuration and the offscreen platform keep their caches and screen
// until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libqoffscreen.so\n";
}

namespace {

// A flood leaves the boxes open.
bool leaveOpen = false;
constexpr int kFloodRepeats = 4; // two would stack a repeated box; quick under load
constexpr int kFloodPayloads = 8; // the first ones of the input

// Dialogs shown so far (their windows take the focus).
int dialogsShown = 0;

// Answers every message box as soon as it shows, so its modal loop returns.
class BoxCloser : public QObject
{
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* d = qobject_cast<QDialog*>(o)) {
                ++dialogsShown;
                if (!leaveOpen)
                    QMetaObject::invokeMethod(d, "done", Qt::QueuedConnection, Q_ARG(int, 0));
            }
        return false;
    }
};

template <class T> T* shownChild(const QString& name)
{
    for (T* c : window->workspace()->findChildren<T*>(name))
        if (c->isVisible())
            return c;
    return nullptr;
}

// What the operator works on the open editor while the messages come in.
class Work
{
public:
    static constexpr char kTyped[] = "1.5";

    bool begin()
    {
        slider = shownChild<QSlider>(QStringLiteral("horizontalSlider_Gain"));
        edit = shownChild<QLineEdit>(QStringLiteral("lineEdit_EQ_DB2"));
        if (!slider || !edit)
            return false;
        slider->setSliderDown(true);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        for (const char c : QByteArray(kTyped)) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c)));
            QApplication::sendEvent(edit, &press);
        }
        focused = window->isActiveWindow() && QApplication::focusWidget() == edit;
        return SliderHold::held(slider) && edit->text() == QLatin1String(kTyped);
    }

    // A box from the console ends a press, as its release cannot come; the
    // half-typed text stays.
    bool kept(bool boxShown) const
    {
        return (boxShown || SliderHold::held(slider)) && edit->text() == QLatin1String(kTyped)
            && (!focused || QApplication::focusWidget() == edit);
    }

    void end()
    {
        slider->setSliderDown(false);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(edit, &escape);
        edit->clearFocus();
        QCoreApplication::processEvents();
    }

private:
    QPointer<QSlider> slider;
    QPointer<QLineEdit> edit;
    bool focused = false;
};

bool dispatch(const QByteArray& payload)
{
    return QMetaObject::invokeMethod(window, "CommunicationData", Qt::DirectConnection, Q_ARG(QByteArray, payload));
}

QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Posts every payload kFloodRepeats times, then counts the boxes left open by
// text once all have been handled, and answers them.
void flood(const QList<QByteArray>& payloads)
{
    leaveOpen = true;
    for (int i = 0; i < kFloodRepeats; ++i)
        for (const QByteArray& p : payloads)
            QMetaObject::invokeMethod(window, "CommunicationData", Qt::QueuedConnection, Q_ARG(QByteArray, p));
    bool counted = false;
    QMetaObject::invokeMethod(
        qApp,
        [&counted] {
            QSet<QString> texts;
            const QList<QMessageBox*> boxes = openBoxes();
            for (QMessageBox* box : boxes) {
                if (texts.contains(box->text()))
                    abort(); // a repeat stacked a second box
                texts.insert(box->text());
            }
            counted = true;
            leaveOpen = false;
            for (QMessageBox* box : boxes)
                box->done(0);
        },
        Qt::QueuedConnection);
    while (!counted || QApplication::activeModalWidget())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    useOwnRuntimeFolder();
    new QApplication(*argc, *argv);
    qApp->installEventFilter(new BoxCloser);

    // The window reads its settings from the working directory at construction:
    // loopback only. The fuzzer's own paths stay relative to the old one.
    const QString cwd = QDir::currentPath();
    static QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("translations"));
    QFile ini(dir.path() + QStringLiteral("/translations/user.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[config]\nlanguage=0\nIP=127.0.0.1\nPORT=1\n") <= 0)
        abort();
    ini.close();
    QDir::setCurrent(dir.path());

    window = new MainWindow;
    probe = new MainWindowProbe(window);
    // On screen and active, so that focus changes are real.
    window->show();
    window->workspace()->buildEditors();
    window->activateWindow();
    for (int i = 0; i < 100 && !window->isActiveWindow(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QDir::setCurrent(cwd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1 << 16))
        return 0;
    AllData::loadDefaults();
    DeviceState::currentChannel = 0;
    const int mode = data[0];
    if (mode & 8)
        QMetaObject::invokeMethod(window, "enterSelectWindow", Qt::DirectConnection);
    else
        QMetaObject::invokeMethod(window, "enterInterface", Qt::DirectConnection, Q_ARG(int, 0));
    using Step = MainWindow::LinkStep;
    const Step steps[] = {Step::Idle, Step::Searching, Step::Identifying, Step::Requesting, Step::Loading, Step::Online};
    probe->enter(steps[(mode & 7) % 6], (mode & 16) != 0);

    QList<QByteArray> payloads;
    size_t at = 1;
    while (at + 2 <= size) {
        const size_t n = qMin(size - at - 2, size_t(data[at]) << 8 | data[at + 1]);
        at += 2;
        payloads << QByteArray(reinterpret_cast<const char*>(data + at), int(n));
        at += n;
    }
    if (mode & 32) {
        flood(payloads.mid(0, kFloodPayloads));
        QCoreApplication::processEvents();
        return 0;
    }
    // Boxes are answered without a window of their own here.
    PromptRecorder boxes;
    Work work;
    const bool working = !(mode & 8) && probe->step() == Step::Online && work.begin();
    const int dialogs = dialogsShown;
    bool endsBandHolds = false;
    for (const QByteArray& p : payloads) {
        endsBandHolds = endsBandHolds || (!p.isEmpty() && quint8(p.at(0)) == int(DeviceCommand::EqReset));
        if (!dispatch(p))
            abort();
    }
    QCoreApplication::processEvents();
    if (working) {
        const bool same = probe->step() == Step::Online && DeviceState::currentChannel == 0
            && dialogsShown == dialogs && !endsBandHolds;
        if (same && !work.kept(!boxes.boxes.isEmpty()))
            abort(); // a message took the operator's hold or half-typed text
        work.end();
    }
    return 0;
}
