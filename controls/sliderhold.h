// The one rule for controls under the console's echoes. The record always
// takes what the console reports; a control the operator holds is not moved by
// it. Held: a slider with its button down or moved by the wheel, the keys or
// a release; a spin box stepped by keys, wheel or its arrows, or typed in; a
// combo box turned by the wheel or the keys; a line edit being typed in; any
// other object (a chart's band) marked by its owner; each until StepHoldMs
// after the last step. Once the hold ends, the control and its caption show
// the record, sending nothing. Every refresh of a control from the record goes
// through refresh().
#pragma once

#include <functional>

class QAbstractSlider;
class QObject;
class QWidget;

namespace SliderHold {

// Long enough for the echoes of the operator's own frames to come back on a
// slow link, short enough that a change made on the console shows soon after
// the operator stops.
constexpr int StepHoldMs = 1000;

// Watches the operator's steps on control (idempotent; refresh() does it too).
void watchSteps(QObject* control);
// Marks an operator's step that moved the control now.
void markStep(QObject* control);
// For controls the rule cannot watch itself (a chart's band): worked while down.
void setDown(QObject* control, bool down);
// Worked, or moved by the operator within StepHoldMs.
bool held(const QObject* control);

// The operator's frame for control carried value (sliders, spin boxes and
// combo boxes report their own steps). Until its echo is in, block frames
// carry what the control shows.
void sent(QObject* control, int value);

// Shows the record on control: show() sets the control and its caption and
// sends nothing. It runs now unless the control is held; held, it runs once
// the hold ends (the last one given wins), with the control's signals
// blocked, and must read the record then. Returns whether it ran now.
bool refresh(QObject* control, std::function<void()> show);
// The same for a record that holds value for the control (in the units of
// sent()): the echo of the operator's own last frame is seen by it.
bool refresh(QObject* control, int value, std::function<void()> show);

// refresh() of a slider that shows field as it is, caption(value) its text.
template <class Field, class Caption>
bool showField(QAbstractSlider* slider, const Field& field, Caption caption);

// A number for the operator's current hold of control, 0 when not held; a new
// hold gets a new number.
int holdNumber(const QObject* control);

// Held, and the echo of the operator's last frame for it not in yet: what it
// shows is newer than the record.
bool ahead(const QObject* control);

// For one frame that carries a whole block: while it is built, the fields of
// controls ahead of the record carry what the operator sees; afterwards they
// are the console's word again.
class HeldFields
{
public:
    HeldFields() = default;
    HeldFields(const HeldFields&) = delete;
    HeldFields& operator=(const HeldFields&) = delete;
    ~HeldFields();
    // field takes the slider's value while it is ahead of the record.
    void keep(const QAbstractSlider* slider, int& field);
    // field takes value while control is ahead of the record.
    void keep(const QObject* control, int& field, int value);
    // field takes value until the end of the scope.
    void put(int& field, int value);

private:
    struct Saved { int* field; int value; };
    Saved saved[48];
    int count = 0;
};

// Ends the hold now; what waited for its end runs now (a load may follow).
void release(QObject* control);
// release() of every watched control under root, or of all of them.
void releaseAll(const QWidget* root = nullptr);

} // namespace SliderHold

#include <QAbstractSlider>

template <class Field, class Caption>
bool SliderHold::showField(QAbstractSlider* slider, const Field& field, Caption caption)
{
    if (!slider)
        return false;
    const Field* f = &field;
    return refresh(slider, int(*f), [slider, f, caption] {
        slider->setValue(int(*f));
        caption(int(*f));
    });
}
