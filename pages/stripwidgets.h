#ifndef STRIPWIDGETS_H
#define STRIPWIDGETS_H

// Looks and helpers shared by the channel strips of the workspace and the
// overview: the on/off sheets of the mute, PFL and 48 V buttons, and the
// three-segment main meter.

class QProgressBar;
class QString;
class QWidget;

#include <QtGlobal>

namespace StripWidgets {

// Mute, PFL and fader fields of channel 0-21's record; nullptr for other numbers.
qint32* muteOf(int channel);
qint32* pflOf(int channel);
qint32* faderOf(int channel);
// Stored switch value after a click: 127 from 0, else 0.
inline qint32 toggled(qint32 value) { return value == 0 ? 127 : 0; }

// Sets a style sheet unless the widget has it already (a new sheet repolishes).
void setSheet(QWidget* widget, const QString& sheet);

void setMuteStyle(QWidget* button, int on);
void setPflStyle(QWidget* button, int on);
void setPhantomStyle(QWidget* button, int on);

// Meter levels of channel 0-21's record (right 0 where the record has none).
void levelsOf(int channel, double* left, double* right);

// Sets the low (0-90), middle (90-120) and top (120-127) segments for a meter
// byte; anything above 127 shows all segments full.
void setMainMeter(QProgressBar* low, QProgressBar* middle, QProgressBar* top, int level);

} // namespace StripWidgets

#endif // STRIPWIDGETS_H
