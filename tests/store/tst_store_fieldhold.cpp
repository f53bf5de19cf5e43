// The hold on a record field, without a window: what views of a field show
// while the operator holds it and after, what frames carry while the field is
// ahead of the record, the stereo partner's field, fields the console never
// echoes, and what ends holds.

#include "alldata.h"
#include "fieldhold.h"
#include "testtime.h"

#include <QtTest>

using FieldHold::Key;

namespace {

// A view of a field: the values it was told to show.
struct View : QObject
{
    QVector<int> shown;
    void watch(Key field, int role = 0)
    {
        FieldHold::watch(this, role, field, [this](int v) { shown << v; });
    }
};

bool endsWithin(Key field, int ms)
{
    QElapsedTimer t;
    t.start();
    while (FieldHold::held(field) && t.elapsed() < ms)
        QTest::qWait(10);
    return !FieldHold::held(field);
}

} // namespace

class TstFieldHold : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void aheadUntilOwnEcho_data();
    void aheadUntilOwnEcho();
    void viewsFollowTheOperatorThenTheRecord();
    void pressHoldsUntilLetGo();
    void partnerField();
    void neverEchoedFieldWaitsForAcknowledgement();
    void endsAndRebinding();
};

void TstFieldHold::init()
{
    FieldHold::linkClosed();
    FieldHold::linkOpened();
    AllData::loadDefaults();
}

// Steps 10, 11, 12 go out; the console's reports come in. ahead: frames still
// carry the operator's value; outgoing: what the next block frame packs.
void TstFieldHold::aheadUntilOwnEcho_data()
{
    QTest::addColumn<QVector<int>>("reports");
    QTest::addColumn<bool>("ahead");
    QTest::addColumn<int>("outgoing");
    QTest::newRow("no echo yet") << QVector<int>{} << true << 12;
    QTest::newRow("older echoes") << QVector<int>{10, 11} << true << 12;
    QTest::newRow("console's own value") << QVector<int>{40} << true << 12;
    QTest::newRow("own echo") << QVector<int>{10, 12} << false << 12;
    QTest::newRow("own echo, then a console change") << QVector<int>{12, 40} << false << 40;
}

void TstFieldHold::aheadUntilOwnEcho()
{
    QFETCH(QVector<int>, reports);
    QFETCH(bool, ahead);
    QFETCH(int, outgoing);
    qint32& gate = AllData::inputData[4].gateThreshold;
    for (int v : {10, 11, 12}) {
        gate = v;
        FieldHold::step(gate, v);
    }
    for (int v : reports) {
        gate = v;
        QVERIFY(FieldHold::reported(gate));
    }
    QCOMPARE(FieldHold::held(gate), true);
    QCOMPARE(FieldHold::ahead(gate), ahead);
    QCOMPARE(FieldHold::outgoing(gate), outgoing);
    QCOMPARE(FieldHold::shown(gate), 12);
    // Once the hold is over the record is the console's word.
    QVERIFY(endsWithin(gate, testtime::ceiling(3000)));
    QVERIFY(!FieldHold::ahead(gate));
    QCOMPARE(FieldHold::outgoing(gate), gate);
    QCOMPARE(FieldHold::shown(gate), gate);
}

// Two views of a DCA level: a step through one shows on the other, the console
// report during the hold on neither; the end of the hold shows the record on both.
void TstFieldHold::viewsFollowTheOperatorThenTheRecord()
{
    quint8& level = AllData::dcaData[0].level;
    View dialog, overview;
    dialog.watch(level);
    overview.watch(level);
    level = 90;
    FieldHold::step(level, 90, true, &dialog);
    QCOMPARE(dialog.shown, QVector<int>{});
    QCOMPARE(overview.shown, QVector<int>{90});
    level = 93;
    FieldHold::step(level, 93, true, &overview);
    QCOMPARE(dialog.shown, QVector<int>{93});
    level = 60; // the console sets it
    FieldHold::reported(level);
    QCOMPARE(FieldHold::shown(Key(level)), 93);
    QCOMPARE(dialog.shown.size(), 1);
    QVERIFY(endsWithin(level, testtime::ceiling(3000)));
    QCOMPARE(dialog.shown.last(), 60);
    QCOMPARE(overview.shown.last(), 60);
}

void TstFieldHold::pressHoldsUntilLetGo()
{
    qint32& freq = AllData::inputData[2].eqFreq[1];
    View chart;
    chart.watch(freq);
    // A press that changes nothing holds nothing once let go.
    FieldHold::press(freq);
    QVERIFY(FieldHold::held(freq));
    const int pressedAt = freq;
    freq = pressedAt + 100; // the console's change under a still press
    QCOMPARE(FieldHold::shown(freq), pressedAt);
    const int first = FieldHold::holdNumber(freq);
    FieldHold::letGo(freq);
    QCOMPARE(FieldHold::shown(freq), pressedAt + 100);
    QVERIFY(!FieldHold::held(freq));
    // Two presses (a handle and a key held down): held until both let go,
    // then for the hold time after the last step.
    FieldHold::press(freq);
    QVERIFY(FieldHold::holdNumber(freq) != first);
    FieldHold::press(freq);
    FieldHold::step(freq, 800);
    QTest::qWait(testtime::ceiling(FieldHold::StepHoldMs + 200));
    QVERIFY(FieldHold::held(freq));
    FieldHold::letGo(freq);
    QVERIFY(FieldHold::held(freq));
    FieldHold::letGo(freq);
    QVERIFY(FieldHold::held(freq));
    QVERIFY(endsWithin(freq, testtime::ceiling(3000)));
    QCOMPARE(chart.shown.last(), freq);
}

void TstFieldHold::partnerField()
{
    InputChannelData* in = AllData::inputData;
    in[2].linkPartner = 3;
    in[3].linkPartner = 2;
    QCOMPARE(FieldHold::partner(in[2].fader), Key(in[3].fader));
    QCOMPARE(FieldHold::partner(in[3].eqGain[4]), Key(in[2].eqGain[4]));
    QVERIFY(FieldHold::partner(in[4].fader).isNull());
    // Fields a link does not share have no partner field.
    QVERIFY(FieldHold::partner(in[2].pan).isNull());
    QVERIFY(FieldHold::partner(in[2].auxPan[2]).isNull());
    QVERIFY(FieldHold::partner(in[2].delay).isNull());
    QCOMPARE(FieldHold::partner(in[2].auxSendLevel[3]), Key(in[3].auxSendLevel[3]));
    QVERIFY(FieldHold::partner(AllData::dcaData[0].level).isNull());
    View partnerStrip;
    partnerStrip.watch(in[3].fader);
    FieldHold::stepLinked(in[2].fader, 77);
    QVERIFY(FieldHold::held(in[3].fader));
    QCOMPARE(partnerStrip.shown, QVector<int>{77});
    in[0].linkPartner = 100;
    QVERIFY(FieldHold::partner(in[0].fader).isNull());
}

// An effect block's type goes out without echo: until the frame is
// acknowledged, an effect block built before it does not put the old type back.
void TstFieldHold::neverEchoedFieldWaitsForAcknowledgement()
{
    quint8& type = AllData::fxData[0].blockType[3];
    const QByteArray frame = QByteArray::fromHex("c56735313130070005" "1e0f0301" "31");
    type = 1;
    FieldHold::step(type, 1, false);
    FieldHold::awaitAcknowledgement(type, frame);
    QVERIFY(FieldHold::ahead(type));
    type = 0; // a block the console built before it had the frame
    FieldHold::keepUnacknowledged();
    QCOMPARE(int(type), 1);
    FieldHold::acknowledged(QByteArray("another frame"));
    QVERIFY(FieldHold::ahead(type));
    FieldHold::acknowledged(frame);
    QVERIFY(!FieldHold::ahead(type));
    type = 2; // the console's own later change
    FieldHold::keepUnacknowledged();
    QCOMPARE(int(type), 2);
    // The wait outlives the hold, and ends with the link.
    FieldHold::step(type, 4, false);
    FieldHold::awaitAcknowledgement(type, frame);
    QVERIFY(endsWithin(type, testtime::ceiling(3000)));
    QVERIFY(FieldHold::ahead(type));
    FieldHold::stateLoaded(); // a whole state loaded
    QVERIFY(FieldHold::ahead(type));
    FieldHold::linkClosed();
    QVERIFY(!FieldHold::ahead(type));
    // Built while offline: the frame goes nowhere, nothing waits for it.
    FieldHold::awaitAcknowledgement(type, frame);
    QVERIFY(!FieldHold::ahead(type));
    type = 3;
    FieldHold::keepUnacknowledged();
    QCOMPARE(int(type), 3);
    // Acknowledged after the hold ran out: a still press later shows the record.
    FieldHold::linkOpened();
    FieldHold::step(type, 5, false);
    FieldHold::awaitAcknowledgement(type, frame);
    QVERIFY(endsWithin(type, testtime::ceiling(3000)));
    FieldHold::acknowledged(frame);
    type = 6;
    FieldHold::press(type);
    QCOMPARE(FieldHold::shown(type), 6);
    FieldHold::letGo(type);
}

void TstFieldHold::endsAndRebinding()
{
    InputChannelData* in = AllData::inputData;
    View view;
    view.watch(in[2].gain);
    FieldHold::step(in[2].gain, 30);
    FieldHold::step(in[2].pan, 40);
    FieldHold::step(in[5].gain, 50);
    // Another channel's load ends the holds of its record only.
    FieldHold::endRecord(in[2]);
    QVERIFY(!FieldHold::held(in[2].gain) && !FieldHold::held(in[2].pan));
    QVERIFY(FieldHold::held(in[5].gain));
    QCOMPARE(view.shown.last(), in[2].gain);
    // A view that shows another record watches its field instead.
    view.watch(in[5].gain);
    QCOMPARE(FieldHold::watched(&view, 0), Key(in[5].gain));
    view.shown.clear();
    FieldHold::step(in[2].gain, 31);
    QCOMPARE(view.shown, QVector<int>{});
    FieldHold::step(in[5].gain, 51);
    QCOMPARE(view.shown, QVector<int>{51});
    FieldHold::stateLoaded();
    QVERIFY(!FieldHold::held(in[2].gain) && !FieldHold::held(in[5].gain));
    // A whole state: stepped fields show it at once; a field still pressed
    // stays held, shows the state and steps on from it.
    FieldHold::step(in[5].gain, 52);
    FieldHold::press(in[2].gain);
    FieldHold::step(in[2].gain, 32);
    in[2].gain = 12;
    in[5].gain = 15;
    view.shown.clear();
    FieldHold::stateLoaded();
    QVERIFY(!FieldHold::held(in[5].gain) && !FieldHold::ahead(in[5].gain));
    QCOMPARE(view.shown, QVector<int>{15});
    QVERIFY(FieldHold::held(in[2].gain) && !FieldHold::ahead(in[2].gain));
    QCOMPARE(FieldHold::shown(in[2].gain), 12);
    QCOMPARE(FieldHold::outgoing(in[2].gain), 12);
    FieldHold::letGo(in[2].gain);
    QVERIFY(!FieldHold::held(in[2].gain));
    // A view destroyed is forgotten.
    {
        View gone;
        gone.watch(in[6].gain);
    }
    FieldHold::step(in[6].gain, 9);
    QVERIFY(FieldHold::held(in[6].gain));
}

QTEST_GUILESS_MAIN(TstFieldHold)
#include "tst_store_fieldhold.moc"
