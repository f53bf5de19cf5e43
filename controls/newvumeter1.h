// Segmented single-bar level meter with a label under the bar.
#pragma once

#include "levelmeter.h"

class NewVumeter1 : public LevelMeter
{
    Q_OBJECT

public:
    explicit NewVumeter1(QWidget* parent = nullptr);
};
