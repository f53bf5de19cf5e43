#ifndef OUTPUTVIEW_H
#define OUTPUTVIEW_H

// Placeholder of the channel editor: the calls the workspace makes.

#include "editorstandin.h"

class OutputView : public EditorStandIn
{
    Q_OBJECT

public:
    OutputView(Chartview* chart, QWidget* parent);

public slots:
    void Copy_Slot();
};

#endif // OUTPUTVIEW_H
