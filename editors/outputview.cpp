#include "outputview.h"

OutputView::OutputView(Chartview* chart, QWidget* parent)
    : EditorStandIn(chart, parent, 17, 20, 12, false)
{
    setObjectName(QStringLiteral("OutputView"));
}

void OutputView::Copy_Slot()
{
}
