#include "latebuild.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <atomic>

namespace {

// Reports itself empty, so installing it causes no language change; it is
// put at the head of the list for each build, ahead of any catalogue
// installed since. Removing a translator would announce a language change,
// so it stays installed, inactive.
class SourceTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return true; }
    QString translate(const char*, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        return active && sourceText ? QString::fromUtf8(sourceText) : QString();
    }
    // Read by translations on any thread.
    std::atomic<bool> active{false};
};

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

void LateBuild::build(const bool& sourceOnly, const std::function<void()>& build)
{
    // A catalogue installed just now has its language change still posted;
    // delivered first, it sets sourceOnly as built-at-start pages would see it.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    if (!sourceOnly || !QCoreApplication::instance()) {
        build();
        return;
    }
    static QPointer<SourceTranslator> translator;
    if (!translator)
        translator = new SourceTranslator;
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
    translator->active = true;
    build();
    translator->active = false;
}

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

QWidget* LateBuild::lastFocusIn(QWidget* root, QWidget* skip)
{
    QWidget* last = root;
    QWidget* w = root;
    do {
        if (takesFocus(w, root) && inside(w, root) && !(skip && inside(w, skip)))
            last = w;
        w = w->nextInFocusChain();
    } while (w && w != root);
    return last;
}
