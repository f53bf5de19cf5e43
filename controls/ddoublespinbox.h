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
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Emits editingFinished() unless this value was committed last.
    void commit();

    bool enterPressed = false;
    bool committed = false; // the value has not changed since the last commit
};
