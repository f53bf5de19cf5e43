#ifndef TITELALLLEVEL_H
#define TITELALLLEVEL_H

// Level strip of the 22 channel meters above the pages.

#include <QWidget>

class NewVumeter1;
class NewVumeter2;
class LevelMeter;

namespace Ui {
class Vondal_TitelAllLevel;
}

// Navigation signals of the strip.
class TitelAllLevel : public QWidget
{
    Q_OBJECT

public:
    explicit TitelAllLevel(QWidget* parent = nullptr);

signals:
    // A meter of channel 0-21 was pressed.
    void enterInterface(int channel);
    // The model button was pressed.
    void enterMain();
};

class Vondal_TitelAllLevel : public TitelAllLevel
{
    Q_OBJECT

public:
    explicit Vondal_TitelAllLevel(QWidget* parent = nullptr);
    ~Vondal_TitelAllLevel() override;

    // Meters by group; nullptr outside the group's range.
    NewVumeter1* inputMeter(int index) const;   // CH1-CH12, 0-11
    NewVumeter2* fxMeter(int index) const;      // FX1, FX2
    NewVumeter1* auxMeter(int index) const;     // AUX1, AUX2
    NewVumeter2* busMeter(int index) const;     // AUX3/4, AUX5/6, MAIN

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Sets all meters from the level fields of the tables.
    void setLevelValue();

private:
    Ui::Vondal_TitelAllLevel* ui;
    LevelMeter* meters[22];     // by channel
};

#endif // TITELALLLEVEL_H
