#ifndef UILOOKS_H
#define UILOOKS_H

// The widget helpers are static functions of AllData now; these forward to
// them until every caller names them there.

#include "alldata.h"

namespace UiLooks {

inline bool setSwitchButton(int on, QToolButton* button) { return AllData::setSwitchButton(on, button); }
inline bool setSwitchButtonState(int on, QToolButton* button) { return AllData::setSwitchButtonState(on, button); }
inline void setToggleStyle(int on, QToolButton* button) { AllData::setToggleStyle(on, button); }
inline void setSelectStyle(int on, QToolButton* button) { AllData::setSelectStyle(on, button); }
inline void setPrePostButton(int pre, QToolButton* button) { AllData::setPrePostButton(pre, button); }
inline void connectMapping(QAbstractButton* button, QSignalMapper* mapper, int id)
{
    AllData::connectMapping(button, mapper, id);
}
inline void setFaderLabel(QLabel* label, int v) { AllData::setFaderLabel(label, v); }
inline void bringToFront(QWidget* window) { AllData::bringToFront(window); }

} // namespace UiLooks

#endif // UILOOKS_H
