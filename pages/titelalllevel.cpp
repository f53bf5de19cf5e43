/*
 * Shows the levels of 22 channels and turns a press on a meter into a channel number. The
 * constructor labels the meters from the form, installs this object as their event filter and
 * enters them in one array indexed by channel. Both setLevelValue, which copies levels from the
 * channel records, and eventFilter, which emits enterInterface, rely on that index. Levels change
 * on screen only when setLevelValue is called.
 */
#include "titelalllevel.h"
#include "ui_vondal_titelalllevel.h"

#include <QEvent>

#include "alldata.h"
#include "stripwidgets.h"

TitelAllLevel::TitelAllLevel(QWidget* parent)
    : QWidget(parent)
{
}

Vondal_TitelAllLevel::Vondal_TitelAllLevel(QWidget* parent)
    : TitelAllLevel(parent)
    , ui(new Ui::Vondal_TitelAllLevel)
{
    ui->setupUi(this);
    ui->pushButton->hide();

    for (int k = 0; k < 12; ++k) {
        NewVumeter1* meter = inputMeter(k);
        meter->setText(QString::number(k + 1));
        meter->installEventFilter(this);
        meters[k] = meter;
    }
    // The order here is the channel order: entry k goes to meters[12 + k], so DIG is 12, AUX1 (k =
    // 5) is 17 and MAIN is 21. A changed order would show levels on, and report presses from, the
    // wrong channel.
    LevelMeter* const others[10] = {ui->widget_LEV_DIG, ui->widget_LEV_ST1, ui->widget_LEV_ST2,
                                    ui->widget_LEV_FX1, ui->widget_LEV_FX2, ui->widget_LEV_AUX1,
                                    ui->widget_LEV_AUX2, ui->widget_LEV_AUX34, ui->widget_LEV_AUX56,
                                    ui->widget_LEV_MAIN};
    for (int k = 0; k < 10; ++k) {
        others[k]->installEventFilter(this);
        meters[12 + k] = others[k];
    }
    ui->widget_LEV_DIG->setText(QStringLiteral("D"));
    ui->widget_LEV_ST1->setFont(28);
    ui->widget_LEV_ST1->setText(QStringLiteral("ST1"));
    ui->widget_LEV_ST2->setFont(28);
    ui->widget_LEV_ST2->setText(QStringLiteral("ST2"));
    ui->widget_LEV_FX1->setText(QString::number(1));
    ui->widget_LEV_FX2->setText(QString::number(2));
    ui->widget_LEV_MAIN->setText(QStringLiteral("M"));
    ui->widget_LEV_AUX1->setText(QStringLiteral("A") + QString::number(1));
    ui->widget_LEV_AUX2->setText(QStringLiteral("A") + QString::number(2));
    ui->widget_LEV_AUX34->setText(QString::number(34));
    ui->widget_LEV_AUX56->setText(QString::number(56));

    connect(ui->pushButton, SIGNAL(clicked()), this, SIGNAL(enterMain()));
}

Vondal_TitelAllLevel::~Vondal_TitelAllLevel()
{
    // Frees only the structure of pointers; the meters are child widgets and are deleted by the
    // QWidget destructor.
    delete ui;
}

NewVumeter1* Vondal_TitelAllLevel::inputMeter(int index) const
{
    NewVumeter1* const list[12] = {ui->widget_LEV_0, ui->widget_LEV_1, ui->widget_LEV_2, ui->widget_LEV_3,
                                   ui->widget_LEV_4, ui->widget_LEV_5, ui->widget_LEV_6, ui->widget_LEV_7,
                                   ui->widget_LEV_8, ui->widget_LEV_9, ui->widget_LEV_10, ui->widget_LEV_11};
    // The index is checked before the list is read, so a number outside 0-11 gives nullptr. The
    // three getters below work the same way with their own sizes.
    return AllData::indexIn(index, 12) >= 0 ? list[index] : nullptr;
}

NewVumeter2* Vondal_TitelAllLevel::fxMeter(int index) const
{
    NewVumeter2* const list[2] = {ui->widget_LEV_FX1, ui->widget_LEV_FX2};
    return AllData::indexIn(index, 2) >= 0 ? list[index] : nullptr;
}

NewVumeter1* Vondal_TitelAllLevel::auxMeter(int index) const
{
    NewVumeter1* const list[2] = {ui->widget_LEV_AUX1, ui->widget_LEV_AUX2};
    return AllData::indexIn(index, 2) >= 0 ? list[index] : nullptr;
}

NewVumeter2* Vondal_TitelAllLevel::busMeter(int index) const
{
    NewVumeter2* const list[3] = {ui->widget_LEV_AUX34, ui->widget_LEV_AUX56, ui->widget_LEV_MAIN};
    return AllData::indexIn(index, 3) >= 0 ? list[index] : nullptr;
}

void Vondal_TitelAllLevel::setLevelValue()
{
    for (int c = 0; c < 22; ++c) {
        // No initial values are needed, as levelsOf writes both on every call.
        double left;
        double right;
        StripWidgets::levelsOf(c, &left, &right);
        meters[c]->setLeftValue(left);
        // Mono meters: CH1-CH12, AUX1, AUX2.
        if (c >= 12 && c != 17 && c != 18)
            meters[c]->setRightValue(right);
    }
}

// Reacts to a press of any mouse button and finds the channel by the meter's place in the array.
// It returns false even after a match, so the meter still receives the event.
bool Vondal_TitelAllLevel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    for (int c = 0; c < 22; ++c) {
        if (watched == meters[c]) {
            emit enterInterface(c);
            break;
        }
    }
    return false;
}
