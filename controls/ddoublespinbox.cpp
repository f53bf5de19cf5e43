#include "ddoublespinbox.h"

#include "alldata.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

DDoubleSpinBox::DDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setLocale(AllData::numberFormat());
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] { committed = false; });
}

bool DDoubleSpinBox::isEnterPressed() const
{
    return enterPressed;
}

void DDoubleSpinBox::commit()
{
    if (committed)
        return;
    committed = true; // first: a slot that moves the focus away re-enters here
    emit editingFinished();
}

void DDoubleSpinBox::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    commit();
}

void DDoubleSpinBox::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

// Enter and the focus-out that often follows would both commit the same
// value: the base class's own editingFinished() is held back and one commit
// is made per value.
void DDoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    enterPressed = enter;
    if (!enter) {
        QDoubleSpinBox::keyPressEvent(event);
        return;
    }
    interpretText();
    {
        const QSignalBlocker blocker(this);
        QDoubleSpinBox::keyPressEvent(event);
    }
    commit();
}

void DDoubleSpinBox::focusOutEvent(QFocusEvent* event)
{
    interpretText();
    {
        const QSignalBlocker blocker(this);
        QDoubleSpinBox::focusOutEvent(event);
    }
    commit();
}
