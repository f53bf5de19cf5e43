// A slider the operator holds keeps the operator's value: refreshes from the
// record pass it by, and the record keeps what the slider shows, so a frame
// carrying a whole block sends what the operator sees.
#pragma once

#include "sliderhold.h"

#include <QAbstractSlider>
#include <QSlider>
#include <QWidget>

// Sets the slider from field unless it is held (down, or stepped by wheel or
// keys moments ago); held, field takes the slider's value back. Returns
// whether the slider was set (its label then follows the same value).
template <class Field>
bool setUnlessHeld(QAbstractSlider* slider, Field& field)
{
    if (SliderHold::held(slider)) {
        field = Field(slider->value());
        return false;
    }
    slider->setValue(int(field));
    return true;
}

// A new record is loaded on page: no slider of it is held any more.
inline void releaseSliders(QWidget* page)
{
    for (QSlider* s : page->findChildren<QSlider*>())
        SliderHold::release(s);
}
