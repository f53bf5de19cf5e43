/*
 * Turns each named descendant of a root widget into one line of text, keyed by object name, and
 * compares two such maps. A test calls take() before and after an action and passes both maps to
 * changed(). The root itself is not included, and widgets sharing a name share one entry, the last
 * one found.
 */
#ifndef WIDGETSNAPSHOT_H
#define WIDGETSNAPSHOT_H

// What the operator sees of every named widget under a root: texts, values,
// choices, checks and looks. Two snapshots give the widgets a change touched.

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <QWidget>

namespace widgetsnapshot {

inline QMap<QString, QString> take(const QWidget* root)
{
    QMap<QString, QString> out;
    const auto widgets = root->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Visibility is asked relative to the root, so it holds even when the root is not shown. A
        // checked, visible button "Mute" with no style sheet gives "|1|Mute|1".
        QString s = w->styleSheet() + QLatin1Char('|') + QString::number(w->isVisibleTo(root));
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            s += QLatin1Char('|') + b->text() + QLatin1Char('|') + QString::number(b->isChecked());
        else if (auto* l = qobject_cast<const QLabel*>(w))
            s += QLatin1Char('|') + l->text();
        else if (auto* e = qobject_cast<const QLineEdit*>(w))
            s += QLatin1Char('|') + e->text();
        else if (auto* sl = qobject_cast<const QAbstractSlider*>(w))
            s += QLatin1Char('|') + QString::number(sl->value());
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            s += QLatin1Char('|') + QString::number(c->currentIndex());
        out.insert(w->objectName(), s);
    }
    return out;
}

// The names whose state differs, sorted.
inline QStringList changed(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList out;
    // A widget new in after counts as changed: the missing entry reads as an empty string, while a
    // recorded state has at least one separator.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            out << it.key();
    // Names that vanished are found only from the before side.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            out << it.key();
    out.sort();
    out.removeDuplicates();
    return out;
}

} // namespace widgetsnapshot

#endif // WIDGETSNAPSHOT_H
