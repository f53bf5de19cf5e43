/*
 * Sets the look of strip buttons and moves values between channel records and meters. The mute,
 * PFL and 48 V setters share apply, which picks a sheet and passes it to setSheet, so an unchanged
 * look is not set again. Field and level lookups go through AllData by channel number. The main
 * meter spreads one level over three bars, each changed without an immediate paint.
 */
#include "stripwidgets.h"

#include "alldata.h"

#include <QLatin1String>
#include <QProgressBar>
#include <QWidget>

namespace {

const char kMuteOn[] =
    "QToolButton{border:1px solid rgb(50,50,50);border-radius:3px;color: rgb(255,255,255);"
    "background-color: rgb(160, 51, 51);}"
    "QToolButton:hover,QToolButton:pressed{background-color: rgb(180, 58, 58);}";
const char kPflOn[] =
    "QToolButton{border:1px solid rgb(50,50,50);border-radius:3px;color: rgb(255,255,255);"
    "background-color: rgb(160,160,50);}"
    "QToolButton:hover,QToolButton:pressed{background-color: rgb(180, 180, 56);}";
const char kPhantomOn[] =
    "QToolButton{border-radius:3px;color: rgb(150,150,150);border:1px solid rgb(50,50,50);"
    "background-color: rgb(41, 83, 41);}"
    "QToolButton:hover,QToolButton:pressed{background-color: rgb(49, 100, 49);}";
const char kOff[] =
    "QToolButton{border:1px solid rgb(40,40,40);border-radius:3px;color: rgb(150,150,150);"
    "background-color: rgba(83, 26, 26, 0);}"
    "QToolButton:hover,QToolButton:pressed{border:1px solid rgb(150,150,150);}";

// Any nonzero on selects onSheet, so a stored 127 works as well as 1. The off look is the same for
// all three kinds of button, and a null button is ignored.
void apply(QWidget* button, int on, const char* onSheet)
{
    if (button)
        StripWidgets::setSheet(button, QLatin1String(on ? onSheet : kOff));
}

} // namespace

namespace StripWidgets {

void setSheet(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

qint32* muteOf(int channel)
{
    return AllData::stripField(channel, AllData::StripField::Mute);
}

qint32* pflOf(int channel)
{
    return AllData::stripField(channel, AllData::StripField::Pfl);
}

qint32* faderOf(int channel)
{
    return AllData::stripField(channel, AllData::StripField::Fader);
}

void setMuteStyle(QWidget* button, int on) { apply(button, on, kMuteOn); }
void setPflStyle(QWidget* button, int on) { apply(button, on, kPflOn); }
void setPhantomStyle(QWidget* button, int on) { apply(button, on, kPhantomOn); }

// Both outputs are zeroed first, so a channel without a record of these three types gives 0 and 0.
// Otherwise the first type that has a record for c supplies the levels.
void levelsOf(int c, double* left, double* right)
{
    *left = *right = 0;
    if (const InputChannelData* r = AllData::recordOf<InputChannelData>(c)) {
        *left = r->levelL;
        *right = r->levelR;
    } else if (const FxChannelData* r = AllData::recordOf<FxChannelData>(c)) {
        *left = r->levelL;
        *right = r->levelR;
    } else if (const OutputChannelData* r = AllData::recordOf<OutputChannelData>(c)) {
        *left = r->levelL;
        *right = r->levelR;
    }
}

namespace {
// A progress bar paints itself at once when its value changes (and with it
// what lies beneath it); the new value is painted with the window's next
// paint instead, together with the other meters.
void setValueLater(QProgressBar* bar, int value)
{
    if (bar->value() == value)
        return;
    // If updates are already switched off on the bar they must stay off, but the sequence below
    // would end by switching them on.
    if (bar->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
        bar->setValue(value);
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);
}
} // namespace

// Example: level 100 sets low to 90, middle to 100 and top to 120, so low is full and top is at
// its bottom end. Level 50 gives 50, 90 and 120.
void setMainMeter(QProgressBar* low, QProgressBar* middle, QProgressBar* top, int level)
{
    if (level > 127)
        level = 127;
    if (level < 0)
        level = 0;
    setValueLater(low, qMin(level, 90));
    setValueLater(middle, qBound(90, level, 120));
    setValueLater(top, qMax(level, 120));
}

} // namespace StripWidgets
