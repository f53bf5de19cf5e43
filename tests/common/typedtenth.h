// Typing a gain of t tenths of a dB into a band's gain edit, as the operator does.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QtTest>

// The text the pages show for t tenths ("-0.7", "12.0").
inline QString tenthText(int t)
{
    return QString::number(t / 10.0, 'f', 1);
}

// Focuses the edit, replaces its text with t tenths and presses Return.
inline void typeTenth(QLineEdit* edit, int t)
{
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, tenthText(t));
    QTest::keyClick(edit, Qt::Key_Return);
}
