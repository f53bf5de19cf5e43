#ifndef INPUTVIEW_H
#define INPUTVIEW_H

// Placeholder of the channel editor: the calls the workspace makes.

#include "editorstandin.h"

class InputView : public EditorStandIn
{
    Q_OBJECT

public:
    InputView(Chartview* chart, QWidget* parent);

public slots:
    void Copy_Slot();
    // 115: the stereo-link button.
    void refreshSwitchButton(int id);
};

#endif // INPUTVIEW_H
