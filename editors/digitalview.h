#ifndef DIGITALVIEW_H
#define DIGITALVIEW_H

// Placeholder of the channel editor: the calls the workspace makes.

#include "editorstandin.h"

class DigitalView : public EditorStandIn
{
    Q_OBJECT

public:
    DigitalView(Chartview* chart, QWidget* parent);
};

#endif // DIGITALVIEW_H
