// The one rule for sliders under the console's echoes. The record always takes
// what the console reports; a slider the operator holds (button down, or moved
// by the wheel, the keys or a release within StepHoldMs) is not moved by it.
// Once the hold ends, the slider and its caption show the record, sending
// nothing. Every refresh of a slider from the record goes through refresh().
#pragma once

#include <functional>

class QAbstractSlider;
class QWidget;

namespace SliderHold {

// Long enough for the echoes of the operator's own frames to come back on a
// slow link, short enough that a change made on the console shows soon after
// the operator stops.
constexpr int StepHoldMs = 1000;

// Watches the operator's steps on slider (idempotent; refresh() does it too).
void watchSteps(QAbstractSlider* slider);
// Marks an operator's step that moved the slider now.
void markStep(QAbstractSlider* slider);
// Down, or moved by the operator within StepHoldMs.
bool held(const QAbstractSlider* slider);

// Shows the record on slider: show() sets the slider and its caption and sends
// nothing. It runs now unless the slider is held; held, it runs once the hold
// ends (the last one given wins), with the slider's signals blocked, and must
// read the record then. Returns whether it ran now.
bool refresh(QAbstractSlider* slider, std::function<void()> show);

// refresh() of a slider that shows field as it is, caption(value) its text.
template <class Field, class Caption>
bool showField(QAbstractSlider* slider, const Field& field, Caption caption);

// A number for the operator's current hold of slider, 0 when not held; a new
// hold gets a new number.
int holdNumber(const QAbstractSlider* slider);

// For one frame that carries a whole block: while it is built, the fields of
// held sliders carry what the operator sees; afterwards they are the console's
// word again.
class HeldFields
{
public:
    HeldFields() = default;
    HeldFields(const HeldFields&) = delete;
    HeldFields& operator=(const HeldFields&) = delete;
    ~HeldFields();
    // field takes the slider's value if the operator holds it.
    void keep(const QAbstractSlider* slider, int& field);
    // field takes value until the end of the scope.
    void put(int& field, int value);

private:
    struct Saved { int* field; int value; };
    Saved saved[16];
    int count = 0;
};

// Ends the hold now and drops what waits for its end (a load applies next).
void release(QAbstractSlider* slider);
// release() of every watched slider under root, or of all of them.
void releaseAll(const QWidget* root = nullptr);

} // namespace SliderHold

#include <QAbstractSlider>

template <class Field, class Caption>
bool SliderHold::showField(QAbstractSlider* slider, const Field& field, Caption caption)
{
    if (!slider)
        return false;
    const Field* f = &field;
    return refresh(slider, [slider, f, caption] {
        slider->setValue(int(*f));
        caption(int(*f));
    });
}
