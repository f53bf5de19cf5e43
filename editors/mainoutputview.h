#ifndef MAINOUTPUTVIEW_H
#define MAINOUTPUTVIEW_H

// Placeholder of the channel editor: the calls the workspace makes.

#include "editorstandin.h"

class MainOutputView : public EditorStandIn
{
    Q_OBJECT

public:
    MainOutputView(Chartview* chart, QWidget* parent);
};

#endif // MAINOUTPUTVIEW_H
