#ifndef RELOADKEEPS_H
#define RELOADKEEPS_H

// An editor's channel loaded again while the operator half types into one of
// its edits or holds a slider's key down (a console message reloads the
// channel shown): the control keeps the focus and its hold, the edit its text.
// Loading another channel then takes the focus.

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "sliderhold.h"

template <class Fixture>
void checkReloadKeepsWork(Fixture& f, int channel, int other, const char* name, bool typed,
                          const QString& text = QStringLiteral("1.5"))
{
    f.show(channel);
    QWidget* w = f.template widget<QWidget>(name);
    QVERIFY(w);
    w->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), w);
    auto* edit = qobject_cast<QLineEdit*>(w);
    QCOMPARE(edit != nullptr, typed);
    if (edit) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    } else {
        QTest::keyPress(w, Qt::Key_Up);
    }
    f.clear();
    f.show(channel);
    QCOMPARE(QApplication::focusWidget(), w);
    QVERIFY(SliderHold::held(w));
    if (edit)
        QCOMPARE(edit->text(), text);
    QVERIFY(f.payloads().isEmpty());
    if (!edit)
        QTest::keyRelease(w, Qt::Key_Up);
    if (other >= 0) {
        f.show(other);
        QVERIFY(QApplication::focusWidget() != w);
    }
}

#endif // RELOADKEEPS_H
