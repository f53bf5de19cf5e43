#include "eff_view.h"

EFF_View::EFF_View(Chartview* chart, QWidget* parent)
    : EditorStandIn(chart, parent, 15, 16, 5, false)
{
    setObjectName(QStringLiteral("EFF_View"));
}

void EFF_View::onParamInit()
{
    ready = false;
    refreshEq();
    ready = true;
}
