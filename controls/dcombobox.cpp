#include "dcombobox.h"
#include "combowidthfit.h"

#include <QWheelEvent>

DComboBox::DComboBox(QWidget* parent)
    : QComboBox(parent)
{
    ComboWidthFit::install(this);
}

// The wheel never changes the item; the parent (a scrolling page) may use it.
void DComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
