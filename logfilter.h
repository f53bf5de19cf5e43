#ifndef LOGFILTER_H
#define LOGFILTER_H

// The program's message handler: it drops the one warning that every start
// printed by the dozen, and hands everything else on unchanged.

#include <QtGlobal>
#include <QString>

namespace logfilter {

// True for Qt's style-sheet warning about a colour written rgb(r, g, b, a):
// the forms use that form, and Qt ignores such a declaration.
bool isFormColourWarning(QtMsgType type, const QString& message);

// Installs the handler in front of the current one (once) and returns the one
// it hands messages on to.
QtMessageHandler install();

} // namespace logfilter

#endif // LOGFILTER_H
