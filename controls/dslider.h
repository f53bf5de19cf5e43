// Fader/parameter slider: one step per wheel notch, optional scale.
#pragma once

#include <QSlider>

class DSlider : public QSlider
{
    Q_OBJECT

public:
    explicit DSlider(QWidget* parent = nullptr);
    void setLimit(int limit);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int valueLimit = -1; // -1: no limit
    int wheelRemainder = 0; // angle delta not yet turned into a step
};
