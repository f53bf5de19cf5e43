#include "digitalview.h"

DigitalView::DigitalView(Chartview* chart, QWidget* parent)
    : EditorStandIn(chart, parent, 12, 12, 5, false)
{
    setObjectName(QStringLiteral("DigitalView"));
}

