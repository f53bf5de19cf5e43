#include "latebuild.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool takesFocus(const QWidget* w, const QWidget* root)
{
    return w->window() == root->window() && (w == root || w->focusPolicy() != Qt::NoFocus);
}

bool inside(const QWidget* w, const QWidget* root)
{
    return w == root || root->isAncestorOf(w);
}

// Moves b right after a. Qt only reorders widgets that take focus; pages take
// focus themselves when they load, so they are moved as well, taking focus
// for that moment.
void focusAfter(QWidget* a, QWidget* b)
{
    // Only what was changed is set back: setting a policy also sets it on the
    // widget's focus proxy.
    const bool lendA = a->focusPolicy() == Qt::NoFocus;
    const bool lendB = b->focusPolicy() == Qt::NoFocus;
    if (lendA)
        a->setFocusPolicy(Qt::TabFocus);
    if (lendB)
        b->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(a, b);
    if (lendA)
        a->setFocusPolicy(Qt::NoFocus);
    if (lendB)
        b->setFocusPolicy(Qt::NoFocus);
}

} // namespace

void LateBuild::catchUpLanguage(QWidget* widget, bool changed)
{
    if (!changed || !widget)
        return;
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(widget, &change);
}

void LateBuild::placeAfter(QWidget* anchor, QWidget* root)
{
    if (!anchor || !root || anchor->window() != root->window())
        return;
    QList<QWidget*> moved;
    QWidget* w = root;
    do {
        if (takesFocus(w, root) && inside(w, root))
            moved << w;
        w = w->nextInFocusChain();
    } while (w && w != root);
    for (QWidget* m : qAsConst(moved)) {
        focusAfter(anchor, m);
        anchor = m;
    }
}

QWidget* LateBuild::lastFocusIn(QWidget* root, const QList<QWidget*>& skip)
{
    const auto skipped = [&skip](const QWidget* w) {
        for (const QWidget* s : skip)
            if (s && inside(w, s))
                return true;
        return false;
    };
    QWidget* last = root;
    QWidget* w = root;
    do {
        if (takesFocus(w, root) && inside(w, root) && !skipped(w))
            last = w;
        w = w->nextInFocusChain();
    } while (w && w != root);
    return last;
}
