// The operator's gesture on a control, over what ends its field's hold: a
// gesture goes on while the field is held, and while the operator works the
// control (keys, wheel, presses) with no pause of StepHoldMs, on the clock of
// the field holds. A whole state loaded meanwhile ends the field's hold but
// not the gesture.
#pragma once

#include <functional>

class QObject;

namespace SliderHold {

// Notes the operator's input on control from now on (idempotent).
void followGesture(QObject* control);
// Runs then once the gesture on control is over: now when none is under way
// (returns true), else later. The last then given wins; an empty one drops the wait.
bool afterGesture(QObject* control, std::function<void()> then);

} // namespace SliderHold
