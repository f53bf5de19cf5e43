// Combo box that leaves the wheel to the page and is as wide as its items need.
#pragma once

#include <QComboBox>

class DComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DComboBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};
