#ifndef EFF_VIEW_H
#define EFF_VIEW_H

// Placeholder of the channel editor: the calls the workspace makes.

#include "editorstandin.h"

class EFF_View : public EditorStandIn
{
    Q_OBJECT

public:
    EFF_View(Chartview* chart, QWidget* parent);

public slots:
    void onParamInit();
};

#endif // EFF_VIEW_H
