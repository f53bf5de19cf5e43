#ifndef HELDSLIDER_H
#define HELDSLIDER_H

// The operator holds a slider of an editor page while the console's echo of an
// older value comes back: the page sends nothing, the slider stays where the
// operator has it, and the operator's next value goes out as it would have
// without the echo, and the record keeps the operator's value, so a frame
// carrying the whole block sends what the slider shows. Let go, the next echo
// moves the slider again. A slider stepped by the wheel or the keys counts as
// held for a moment after each step in the same way.
//
//   checkHeldSlider(f, "horizontalSlider_Gain", AllData::inputData[2], 25, 2, 0);

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cstring>

#include "editorfixture.h"

// One wheel notch over the slider, up or down.
inline void wheelNotch(QSlider* s, bool up = true)
{
    const QPoint at = s->rect().center();
    QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &wheel);
}

// The slider is free: a key step and a wheel notch (towards the wider side of
// its range), the late echo of the first, a notch back, then the echo after
// the hold.
template <class Editor, class Record>
void checkSteppedSlider(EditorFixture<Editor>& f, QSlider* s, Record& record, int code, int channel, int index)
{
    const bool up = s->maximum() - s->value() >= s->value() - s->minimum();
    f.clear();
    s->setFocus(Qt::OtherFocusReason);
    // Sliders without a single step move by page keys only.
    if (s->singleStep() > 0)
        QTest::keyClick(s, up ? Qt::Key_Up : Qt::Key_Down);
    else
        QTest::keyClick(s, up ? Qt::Key_PageUp : Qt::Key_PageDown);
    QVERIFY(!f.takePayloads().isEmpty());
    const Record older = record;
    const int first = s->value();
    wheelNotch(s, up);
    QVERIFY(!f.takePayloads().isEmpty());
    const Record later = record;
    const int stepped = s->value();

    record = older;
    f.echo(code, channel, index);
    QCOMPARE(f.payloads(), QList<QByteArray>());
    QCOMPARE(s->value(), stepped);
    QVERIFY(std::memcmp(&record, &later, sizeof(Record)) == 0);

    // A notch back counts from what the operator sees.
    wheelNotch(s, !up);
    QCOMPARE(s->value(), first);
    QVERIFY(!f.takePayloads().isEmpty());
    QVERIFY(std::memcmp(&record, &older, sizeof(Record)) == 0);

    // Once the hold is over, the console's echo is taken again.
    QTRY_VERIFY_WITH_TIMEOUT(
        (record = later, f.echo(code, channel, index), std::memcmp(&record, &later, sizeof(Record)) == 0), 10000);
    QCOMPARE(f.payloads(), QList<QByteArray>());
}

template <class Editor, class Record>
void checkHeldSlider(EditorFixture<Editor>& f, const char* name, Record& record, int code, int channel, int index)
{
    QSlider* s = f.template widget<QSlider>(name);
    QVERIFY(s && s->isVisibleTo(&f.host));
    const int span = s->maximum() - s->minimum();
    int first = s->minimum() + span / 3;
    if (first == s->value())
        ++first;
    const int second = s->minimum() + span / 2 + 1;
    f.clear();
    s->setFocus(Qt::MouseFocusReason);
    s->setSliderDown(true);
    s->setSliderPosition(first);
    const QList<QByteArray> firstFrames = f.takePayloads();
    QVERIFY(!firstFrames.isEmpty());
    const Record older = record;
    s->setSliderPosition(second);
    QVERIFY(!f.takePayloads().isEmpty());
    const Record later = record;

    // The late echo of the first value: the dispatcher has written it back.
    record = older;
    f.echo(code, channel, index);
    QCOMPARE(f.payloads(), QList<QByteArray>());
    QCOMPARE(s->value(), second);
    QVERIFY(std::memcmp(&record, &later, sizeof(Record)) == 0);

    // The operator goes back to the first value: the same frames as the first time.
    s->setSliderPosition(first);
    QCOMPARE(f.takePayloads(), firstFrames);
    QVERIFY(std::memcmp(&record, &older, sizeof(Record)) == 0);
    s->setSliderDown(false);

    // Let go, the echo of the second value moves it and sends nothing.
    record = later;
    f.echo(code, channel, index);
    QVERIFY(s->value() != first);
    QCOMPARE(f.payloads(), QList<QByteArray>());

    checkSteppedSlider(f, s, record, code, channel, index);
}

#endif // HELDSLIDER_H
