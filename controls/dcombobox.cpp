#include "dcombobox.h"

#include <QWheelEvent>

DComboBox::DComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

// The wheel never changes the item; the parent (a scrolling page) may use it.
void DComboBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}
