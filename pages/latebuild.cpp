#include "latebuild.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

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
    bool active = false;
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
    const Qt::FocusPolicy pa = a->focusPolicy();
    const Qt::FocusPolicy pb = b->focusPolicy();
    if (pa == Qt::NoFocus)
        a->setFocusPolicy(Qt::TabFocus);
    if (pb == Qt::NoFocus)
        b->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(a, b);
    a->setFocusPolicy(pa);
    b->setFocusPolicy(pb);
}

} // namespace

void LateBuild::build(bool sourceOnly, const std::function<void()>& build)
{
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
