#include "inputview.h"

InputView::InputView(Chartview* chart, QWidget* parent)
    : EditorStandIn(chart, parent, 0, 11, 5, true)
{
    setObjectName(QStringLiteral("InputView"));
}

void InputView::Copy_Slot()
{
}

void InputView::refreshSwitchButton(int id)
{
    Q_UNUSED(id);
}
