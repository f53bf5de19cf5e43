#ifndef ECHOEDSLIDER_H
#define ECHOEDSLIDER_H

// A slider of an editor page under the console's late echoes. The record takes
// every echo; the slider the operator holds (down, or moved by the wheel, the
// keys or a release a moment ago) stays where the operator has it and the page
// sends nothing for the echo. Once the hold is over the slider shows the
// record, again sending nothing. A step that moves nothing holds nothing.
//
//   checkHeldSlider(f, "horizontalSlider_Gain", AllData::inputData[2], 25, 2, 0);

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <cstring>

#include "editorfixture.h"
#include "sliderhold.h"
#include "testtime.h"

// One wheel notch over the slider, up or down.
inline void wheelNotch(QSlider* s, bool up = true)
{
    const QPoint at = s->rect().center();
    QWheelEvent wheel(at, s->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &wheel);
}

// One key step towards up (or down); sliders without a single step move by pages.
inline void keyStep(QSlider* s, bool up = true)
{
    if (s->singleStep() > 0)
        QTest::keyClick(s, up ? Qt::Key_Up : Qt::Key_Down);
    else
        QTest::keyClick(s, up ? Qt::Key_PageUp : Qt::Key_PageDown);
}

template <class Record> bool sameRecord(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// Waits for the end of the slider's hold (the rule's own time, with the suite's margin).
inline bool holdEnds(const QSlider* s)
{
    return QTest::qWaitFor([s] { return !SliderHold::held(s); }, testtime::ceiling(SliderHold::StepHoldMs * 5));
}

// The slider shows the record as a free slider does (an echo now leaves it
// where it is), at the operator's value or, where positions and values do not
// map one to one (cut filters), the position next to it.
template <class Editor>
bool showsRecord(EditorFixture<Editor>& f, QSlider* s, int operatorValue, int code, int channel, int index)
{
    const int shown = s->value();
    f.echo(code, channel, index);
    if (s->value() != shown || qAbs(shown - operatorValue) > 1) {
        qWarning("slider at %d, then %d after a free echo; the operator had %d", shown, s->value(), operatorValue);
        return false;
    }
    return true;
}

// The slider is free: a key step and a wheel notch (towards the wider side of
// its range), the late echo of the first, a notch back, then the console's
// word shown once the hold is over; at the end of its range a step holds nothing.
template <class Editor, class Record>
void checkSteppedSlider(EditorFixture<Editor>& f, QSlider* s, Record& record, int code, int channel, int index)
{
    const bool up = s->maximum() - s->value() >= s->value() - s->minimum();
    f.clear();
    s->setFocus(Qt::OtherFocusReason);
    keyStep(s, up);
    QVERIFY(!f.takePayloads().isEmpty());
    const Record first = record;
    const int v1 = s->value();
    wheelNotch(s, up);
    QVERIFY(!f.takePayloads().isEmpty());
    const Record second = record;
    const int v2 = s->value();

    // The late echo of the first step: the record takes it, the slider stays.
    record = first;
    f.echo(code, channel, index);
    QCOMPARE(f.payloads(), QList<QByteArray>());
    QCOMPARE(s->value(), v2);
    QVERIFY(sameRecord(record, first));

    // A notch back counts from what the operator sees.
    wheelNotch(s, !up);
    QCOMPARE(s->value(), v1);
    QVERIFY(!f.takePayloads().isEmpty());
    QVERIFY(sameRecord(record, first));

    // The console then reports v2: the record has it at once, the slider once
    // the hold is over, and nothing goes out.
    record = second;
    f.echo(code, channel, index);
    QCOMPARE(s->value(), v1);
    QVERIFY(holdEnds(s));
    QVERIFY(showsRecord(f, s, v2, code, channel, index));
    QVERIFY(sameRecord(record, second));
    QCOMPARE(f.payloads(), QList<QByteArray>());

    // At the end of its range a step moves nothing and holds nothing: the
    // next echo moves the slider at once.
    const int end = up ? s->maximum() : s->minimum();
    if (s->value() != end) {
        s->setSliderDown(true);
        s->setSliderPosition(end);
        s->setSliderDown(false);
        QVERIFY(holdEnds(s));
    }
    f.clear();
    keyStep(s, up);
    wheelNotch(s, up);
    QCOMPARE(s->value(), end);
    QCOMPARE(f.payloads(), QList<QByteArray>());
    QVERIFY(!SliderHold::held(s));
    record = second;
    f.echo(code, channel, index);
    QVERIFY(s->value() != end);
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

    // The late echo of the first value: the record takes it, the slider stays.
    record = older;
    f.echo(code, channel, index);
    QCOMPARE(f.payloads(), QList<QByteArray>());
    QCOMPARE(s->value(), second);
    QVERIFY(sameRecord(record, older));

    // The operator goes back to the first value: the same frames as the first time.
    s->setSliderPosition(first);
    QCOMPARE(f.takePayloads(), firstFrames);
    QVERIFY(sameRecord(record, older));
    s->setSliderDown(false);

    // Let go, it is still held a moment: the echo of the second value waits
    // for the hold's end, then shows, and nothing goes out.
    record = later;
    f.echo(code, channel, index);
    QCOMPARE(s->value(), first);
    QVERIFY(holdEnds(s));
    QVERIFY(showsRecord(f, s, second, code, channel, index));
    QCOMPARE(f.payloads(), QList<QByteArray>());
    QVERIFY(sameRecord(record, later));

    checkSteppedSlider(f, s, record, code, channel, index);
}

#endif // ECHOEDSLIDER_H
