#include "mainoutputview.h"

MainOutputView::MainOutputView(Chartview* chart, QWidget* parent)
    : EditorStandIn(chart, parent, 21, 21, 12, false)
{
    setObjectName(QStringLiteral("MainOutputView"));
}

