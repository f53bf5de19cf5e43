#include "stereoview.h"

StereoView::StereoView(Chartview* chart, QWidget* parent)
    : EditorStandIn(chart, parent, 13, 14, 5, false)
{
    setObjectName(QStringLiteral("StereoView"));
}

