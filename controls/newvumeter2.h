// Segmented two-bar (left/right) level meter with a label.
#pragma once

#include "levelmeter.h"

class NewVumeter2 : public LevelMeter
{
    Q_OBJECT

public:
    explicit NewVumeter2(QWidget* parent = nullptr);

public slots:
    // Label size in the meter's 100 x 540 space; hides QWidget::setFont here.
    void setFont(int size);
};
