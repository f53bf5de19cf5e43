// A slider the operator steps with the wheel or the keys counts as held for a
// short time after each step, as a dragged slider does while the button is
// down: refreshes from the record pass it by until the console's echo of the
// step is back.
#pragma once

class QAbstractSlider;

namespace SliderHold {

// Long enough for the echo of a step to come back on a slow link, short
// enough that a change made on the console shows soon after the operator
// stops turning.
constexpr int StepHoldMs = 1000;

// Wheel and key steps on slider mark it (for sliders of any class).
void watchSteps(QAbstractSlider* slider);
// Marks an operator's step now.
void markStep(QAbstractSlider* slider);
// Down, or stepped within StepHoldMs.
bool held(const QAbstractSlider* slider);
// Forgets the step marks and lets go of the slider (a new record is loaded).
void release(QAbstractSlider* slider);

} // namespace SliderHold
