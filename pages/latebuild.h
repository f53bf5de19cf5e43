#ifndef LATEBUILD_H
#define LATEBUILD_H

// Some pages and dialogs are built after the window is on screen, when a
// catalogue may already be installed. They are built as if with the window:
// before any catalogue, and in the focus chain where building them then put
// them.

#include <functional>

class QWidget;

namespace LateBuild {

// Delivers a language change still on its way, then runs build with every
// translation giving its source text when sourceOnly (read after that) is
// set, else as it is. The caller then sets the captions for the current
// language as the language change at start-up did; forms without a language
// handler keep their source captions, as they always have.
void build(const bool& sourceOnly, const std::function<void()>& build);

// Sends widget the language change that start-up gave it, if one has come
// since the window was built (changed).
void catchUpLanguage(QWidget* widget, bool changed);

// Moves root, and what takes focus in its subtree, in their order, right
// after anchor in the window's focus chain.
void placeAfter(QWidget* anchor, QWidget* root);

// The last widget of root's subtree, outside skip's, that takes focus (root
// itself when none does).
QWidget* lastFocusIn(QWidget* root, QWidget* skip);

} // namespace LateBuild

#endif // LATEBUILD_H
