// A slider the operator holds keeps the operator's value: refreshes from the
// record pass it by.
#pragma once

#include <QAbstractSlider>

// Sets the slider unless it is held; returns whether it was set (its label
// then follows the same value).
inline bool setUnlessHeld(QAbstractSlider* slider, int value)
{
    if (slider->isSliderDown())
        return false;
    slider->setValue(value);
    return true;
}
