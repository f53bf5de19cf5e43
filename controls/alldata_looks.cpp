// The widget helpers of AllData: the shared looks and captions of buttons and
// labels, and bringing a window to the front.
#include "alldata.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSignalMapper>
#include <QToolButton>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const char* const kSmallUnselected =
    "QToolButton{    border-radius: 2px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);"
    "    background-color: rgb(222, 222, 222,0);}QToolButton:hover{    border: 1px solid rgb(150,150,150);}"
    "QToolButton:pressed{    border: 1px solid rgb(150,150,150);}";
const char* const kSmallSelected =
    "QToolButton{    border-radius: 2px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);"
    "    background-color: rgb(41, 83, 41);}QToolButton:hover{    background-color: rgb(49, 100, 49);}"
    "QToolButton:pressed{    background-color: rgb(49, 100, 49);}";
const char* const kLightToggleOff =
    "QToolButton{   border: 1px solid rgb(255,255,255,30);    border-radius: 3px;    color: rgb(255,255,255,180);"
    "    background-color: rgb(255,255,255,30);}QToolButton:hover{border: 1px solid rgb(255,255,255,180);"
    "    background-color: rgb(255,255,255,200);    color: rgb(0, 0, 0);}QToolButton:pressed{"
    "    border: 1px solid rgb(255,255,255,180);    background-color: rgb(255,255,255,200);    color: rgb(0,0,0);}";

// The lookup runs at each call in the "QLabel" context, so a caption already set keeps its
// language until its setter runs again. Without a translation the source text comes back.
QString labelText(const char* source)
{
    return QCoreApplication::translate("QLabel", source);
}

} // namespace

// The result is the inverse of the state shown: on = 0 returns true, on = 1 or any other non-zero
// value returns false.
bool AllData::setSwitchButton(int on, QToolButton* button)
{
    button->setStyleSheet(AllData::switchStyle(on));
    button->setText(labelText(on ? "开" : "关"));
    return on == 0;
}

bool AllData::setSwitchButtonState(int on, QToolButton* button)
{
    return setSwitchButton(on, button);
}

// Shares the selected look with setSelectStyle; the two differ only in how the off state is drawn.
void AllData::setToggleStyle(int on, QToolButton* button)
{
    button->setStyleSheet(QLatin1String(on ? kSmallSelected : kLightToggleOff));
}

void AllData::setSelectStyle(int on, QToolButton* button)
{
    button->setStyleSheet(QLatin1String(on ? kSmallSelected : kSmallUnselected));
}

// The highlight marks the post-fader state: pre = 1 gives the plain look, pre = 0 the green one.
void AllData::setPrePostButton(int pre, QToolButton* button)
{
    button->setStyleSheet(QLatin1String(pre ? kSmallUnselected : kSmallSelected));
    button->setText(labelText(pre ? "推子前" : "推子后"));
}

// Call once per button and mapper: a second call replaces the id but adds another connection, so
// one click would then map twice.
void AllData::connectMapping(QAbstractButton* button, QSignalMapper* mapper, int id)
{
    mapper->setMapping(button, id);
    QObject::connect(button, SIGNAL(clicked()), mapper, SLOT(map()));
}

// Starts from the application font, so a font set on the label earlier is lost. Both sizes are set
// explicitly, which brings a label back from 12 to 9 points when v leaves 0.
void AllData::setFaderLabel(QLabel* label, int v)
{
    QFont font = QApplication::font();
    font.setPointSize(v == 0 ? 12 : 9);
    label->setFont(font);
    label->setText(v == 0 ? QStringLiteral("- ∞") : AllData::faderText(v));
}

void AllData::bringToFront(QWidget* window)
{
    if (!window)
        return;
#ifdef Q_OS_WIN
    HWND hwnd = reinterpret_cast<HWND>(window->winId());
    const DWORD self = GetCurrentThreadId();
    const DWORD fore = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    // Windows restricts which threads may take the foreground. Sharing the input state of the
    // foreground thread lets the two calls below take effect; the detach afterwards must stay
    // paired with this, or both threads keep a common input queue.
    AttachThreadInput(fore, self, TRUE);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    AttachThreadInput(fore, self, FALSE);
#else
    window->raise();
    window->activateWindow();
#endif
}
