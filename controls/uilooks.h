#ifndef UILOOKS_H
#define UILOOKS_H

// The shared looks and captions of buttons and labels, and bringing a window
// to the front.

class QAbstractButton;
class QLabel;
class QSignalMapper;
class QToolButton;
class QWidget;

namespace UiLooks {

// The on or off look of a switch and its caption; true when off.
bool setSwitchButton(int on, QToolButton* button);
bool setSwitchButtonState(int on, QToolButton* button);
void setToggleStyle(int on, QToolButton* button);
void setSelectStyle(int on, QToolButton* button);
void setPrePostButton(int pre, QToolButton* button);
void connectMapping(QAbstractButton* button, QSignalMapper* mapper, int id);
// A fader value's text; "- ∞" in a larger font.
void setFaderLabel(QLabel* label, int v);
// Brings a window of this process to the front.
void bringToFront(QWidget* window);

} // namespace UiLooks

#endif // UILOOKS_H
