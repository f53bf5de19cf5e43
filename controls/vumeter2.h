// Plain single-bar level meter.
#pragma once

#include "levelmeter.h"

class Vumeter2 : public LevelMeter
{
    Q_OBJECT

public:
    explicit Vumeter2(QWidget* parent = nullptr);
};
