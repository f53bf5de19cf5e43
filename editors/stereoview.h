#ifndef STEREOVIEW_H
#define STEREOVIEW_H

// Placeholder of the channel editor: the calls the workspace makes.

#include "editorstandin.h"

class StereoView : public EditorStandIn
{
    Q_OBJECT

public:
    StereoView(Chartview* chart, QWidget* parent);
};

#endif // STEREOVIEW_H
