#ifndef HELDSLIDER_H
#define HELDSLIDER_H

// The operator holds a slider of an editor page while the console's echo of an
// older value comes back: the page sends nothing, the slider stays where the
// operator has it, and the operator's next value goes out as it would have
// without the echo. Let go, the next echo moves the slider again.
//
//   checkHeldSlider(f, "horizontalSlider_Gain", AllData::inputData[2], 25, 2, 0);

#include <QSlider>
#include <QTest>

#include <cstring>

#include "editorfixture.h"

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
}

#endif // HELDSLIDER_H
