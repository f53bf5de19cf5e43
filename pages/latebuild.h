#ifndef LATEBUILD_H
#define LATEBUILD_H

// Some pages, editors and dialogs are built after the window is on screen,
// when a catalogue may already be installed. They get the language change and
// the place in the focus chain that building them with the window gave them.

#include <QList>

class QWidget;

namespace LateBuild {

// Sends widget the language change that start-up gave it, if one has come
// since the window was built (changed); its own handler sets its captions.
void catchUpLanguage(QWidget* widget, bool changed);

// Moves root, and what takes focus in its subtree, in their order, right
// after anchor in the window's focus chain.
void placeAfter(QWidget* anchor, QWidget* root);

// The last widget of root's subtree, outside the subtrees in skip, that takes
// focus (root itself when none does).
QWidget* lastFocusIn(QWidget* root, const QList<QWidget*>& skip);

} // namespace LateBuild

#endif // LATEBUILD_H
