// Controls under the console's echoes. The record always takes what the
// console reports; the operator's hold belongs to the record field a control
// shows (FieldHold), so every control of one field follows the same hold. A
// control joins its field with bind(); this watches what the operator does to
// it: a slider pressed (handle or groove) or moved by the wheel, the keys or a
// release; a spin box stepped by keys (held while the key is down, whoever
// steps it), wheel or its arrows, or typed in (the typed value is the field's
// once committed); a combo box turned by the wheel or the keys; a line edit
// being typed in (its half-typed text stays until it is done with; Escape
// shows the field again). While the field is held every bound control shows
// the operator's latest value; once the hold ends, the record, sending nothing.
#pragma once

#include <functional>

#include <QRect>

#include "fieldhold.h"

class QAbstractSlider;
class QAbstractSpinBox;
class QObject;
class QWidget;

namespace SliderHold {

constexpr int StepHoldMs = FieldHold::StepHoldMs;

// show(value) sets the control and its caption to a value of the field; it
// runs with the control's signals blocked. toField maps the control's own
// value (a slider's value, a spin box's value times 10^decimals, a combo box's
// index) to the field's, identity when empty. Binding again, to the same or
// another field (the control shows another record), replaces the binding; the
// operator's press or typing moves with it.
using Show = std::function<void(int value)>;
using ToField = std::function<int(int controlValue)>;
void bind(QObject* control, FieldHold::Key field, Show show, ToField toField = {});
// The field a control is bound to, or a null key.
FieldHold::Key fieldOf(const QObject* control);
// A bound control shows its field: the operator's latest value while it is
// held, else the record. Returns whether it showed the record.
bool show(QObject* control);

// bind() and show() of a slider that shows field as it is, caption(value) its text.
template <class Field, class Caption>
bool showField(QAbstractSlider* slider, Field& field, Caption caption);

// Watches the operator's steps on control (idempotent; bind() and show() do it too).
void watchSteps(QObject* control);
// An operator's step of slider to value that its owner makes itself, told
// before the slider takes the value.
void markStep(QAbstractSlider* slider, int value);
// The operator's press, held key or typing on control goes on.
bool underGesture(const QObject* control);
// The control's field is held (a control bound to none: a slider while down).
bool held(const QObject* control);
// An operator's step through control that gave its field fieldValue (an edit
// committed, a chart handle moved): the other views of the field show it.
void stepped(QObject* control, int fieldValue, bool sentToConsole = true);

// Shows a box the operator did not ask for (the console's message): a press
// or held key ends as by its release; half-typed text is neither committed
// nor dropped, and once the box is answered focus, text and cursor are back.
void unaskedBox(const std::function<void()>& show);

// Where a spin box's up or down arrow is.
QRect arrowRect(const QAbstractSpinBox* box, bool up);

// A whole state came in (FieldHold::stateLoaded).
void releaseAll();
// The controls under root show nothing from now on: a form going takes its
// views first. A control still down lets its field go as when destroyed.
void unbindAll(const QWidget* root);

} // namespace SliderHold

#include <QAbstractSlider>

template <class Field, class Caption>
bool SliderHold::showField(QAbstractSlider* slider, Field& field, Caption caption)
{
    if (!slider)
        return false;
    bind(slider, FieldHold::Key(const_cast<std::remove_const_t<Field>&>(field)), [slider, caption](int v) {
        slider->setValue(v);
        caption(v);
    });
    return show(slider);
}
