#ifndef TITELALLLEVEL_H
#define TITELALLLEVEL_H

// Level strip of the 22 channel meters above the pages.

#include <QWidget>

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

public slots:
    // Sets all meters from the level fields of the tables.
    void setLevelValue();

private:
    Ui::Vondal_TitelAllLevel* ui;
};

#endif // TITELALLLEVEL_H
