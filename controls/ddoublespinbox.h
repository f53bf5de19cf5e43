// Q spin box: ignores the wheel, commits every step, remembers Enter.
#pragma once

#include <QDoubleSpinBox>

class DDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DDoubleSpinBox(QWidget* parent = nullptr);
    bool isEnterPressed() const;
    void stepBy(int steps) override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool enterPressed = false;
};
