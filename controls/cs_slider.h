// Fader that prints its level on the handle.
#pragma once

#include <QFont>
#include <QSlider>
#include <QString>

class CS_Slider : public QSlider
{
    Q_OBJECT

public:
    explicit CS_Slider(QWidget* parent = nullptr);

    QString valueText(int value);
    QString text() const;
    void setRangeMin(int min);
    void setRangeMax(int max);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Written by valueText() alone, so it can lag behind value().
    QString currentText;
    int lastValue = 0;
    int rangeMinimum = 0;
    // Picks the law of the text: 250 for the fader, 240 for the gain; with another maximum
    // valueText() gives an empty string.
    int rangeMaximum = 0;
    QFont textFont;
    int pressOffset = 0;
};
