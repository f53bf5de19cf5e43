// The hold on a record field, without a window: what views of a field show
// while the operator holds it and after, what frames carry while the field is
// ahead of the record, the stereo partner's field, fields the console never
// echoes, and what ends holds. The holds run on a clock the test moves on.

#include "alldata.h"
#include "fieldhold.h"

#include <QtTest>

#include <memory>

using FieldHold::Key;

Q_DECLARE_METATYPE(FieldHold::Key)

namespace {

// Time that passes only when the test says so.
class TestClock : public FieldHold::Clock
{
public:
    qint64 now() const override { return t; }
    void wakeAt(qint64 at, std::function<void()> due) override
    {
        wake = at;
        run = std::move(due);
    }
    void advance(int ms)
    {
        t += ms;
        while (run && wake <= t) {
            const std::function<void()> r = std::move(run);
            run = nullptr;
            r();
        }
    }

private:
    qint64 t = 0;
    qint64 wake = -1;
    std::function<void()> run;
};

// A view of a field: the values it was told to show.
struct View : QObject
{
    QVector<int> shown;
    void watch(FieldHolds& holds, Key field, int role = 0)
    {
        holds.watch(this, role, field, [this](int v) { shown << v; });
    }
};

QVector<int> numbers(const QString& list)
{
    QVector<int> out;
    for (const QString& n : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << n.trimmed().toInt();
    return out;
}

QString listed(const QVector<int>& values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out.join(',');
}

} // namespace

class TstFieldHold : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aheadUntilOwnEcho_data();
    void aheadUntilOwnEcho();
    void scenarios_data();
    void scenarios();
    void stepHoldsEndOnTime_data();
    void stepHoldsEndOnTime();
    void partnerField_data();
    void partnerField();
    void stepLinkedHoldsThePartner();
    void endsAndRebinding();
    void unechoedFieldsKeepTheOperatorsValue_data();
    void unechoedFieldsKeepTheOperatorsValue();

private:
    std::unique_ptr<TestClock> clock;
    std::unique_ptr<FieldHolds> holds;
    // Effect type frames of FX1's reverb block: type 1, type 2, type 1 again
    // (the same bytes but the id), and a frame of another kind.
    QHash<QString, QByteArray> frames;
};

void TstFieldHold::initTestCase()
{
    FieldHold::linkClosed(); // the tables' holds: these frames wait for nothing
    AllData::loadDefaults();
    quint8& type = AllData::fxData[0].blockType[3];
    type = 1;
    frames["a"] = AllData::buildCommand(37, 15, 3, 0);
    type = 2;
    frames["b"] = AllData::buildCommand(37, 15, 3, 0);
    type = 1;
    frames["a2"] = AllData::buildCommand(37, 15, 3, 0);
    frames["x"] = QByteArray("another frame");
    QVERIFY(!frames["a"].isEmpty());
    QCOMPARE(frames["a"].size(), frames["a2"].size());
    QVERIFY(frames["a"] != frames["a2"]);
}

void TstFieldHold::init()
{
    clock.reset(new TestClock);
    holds.reset(new FieldHolds(clock.get()));
    holds->linkOpened();
    AllData::loadDefaults();
}

void TstFieldHold::cleanup()
{
    holds.reset();
    clock.reset();
    FieldHold::linkClosed();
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
        holds->step(gate, v);
        clock->advance(30);
    }
    for (int v : reports) {
        gate = v;
        QVERIFY(holds->reported(gate));
    }
    QCOMPARE(holds->held(gate), true);
    QCOMPARE(holds->ahead(gate), ahead);
    QCOMPARE(holds->outgoing(gate), outgoing);
    QCOMPARE(holds->shown(gate), 12);
    // The hold lasts its time after the last step; then the record is the
    // console's word.
    clock->advance(FieldHold::StepHoldMs - 31);
    QVERIFY(holds->held(gate));
    clock->advance(1);
    QVERIFY(!holds->held(gate));
    QVERIFY(!holds->ahead(gate));
    QCOMPARE(holds->outgoing(gate), gate);
    QCOMPARE(holds->shown(gate), gate);
}

// One field, two views (a, b), the record and the console, step by step:
//   set V          the record takes V (a console block, or the editor's write)
//   step V [by a|b] [unsent]   the operator's step (through view a or b; no echo to come)
//   report V       the console's report of V (the record takes it)
//   press, letgo, keep (keepUnacknowledged), state (a whole state loaded),
//   close, open (the link), end, await F, ack F (frames a, b, a2, x), wait MS
// and checks: [!]held, [!]ahead, shown V, out V (what a frame packs), rec V
// (the record), a= / b= (what the view was told).
void TstFieldHold::scenarios_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("script");

    QTest::newRow("two views: a step of one shows on the other, the console's report on neither")
        << "dca level"
        << "set 90; step 90 by a; a=; b=90; set 93; step 93 by b; a=93; report 60; shown 93; a=93;"
           "wait 999; held; wait 1; !held; a=93,60; b=90,60";
    // A still press holds what it showed, and nothing once let go; then two
    // presses (a handle and a key held down), held until both are let go and
    // for the hold time after the last step.
    QTest::newRow("presses")
        << "band frequency"
        << "set 155; press; held; set 255; shown 155; letgo; shown 255; !held; a=255;"
           "press; press; step 800; wait 1200; held; letgo; held; letgo; held;"
           "wait 999; held; wait 1; !held; a=255,800,255";

    // An effect block's type goes out without echo: until the frame is
    // acknowledged, a block or state built before it does not put the old type back.
    QTest::newRow("never echoed: the acknowledgement ends the wait")
        << "effect type"
        << "set 1; step 1 unsent; await a; ahead; set 0; keep; rec 1; ack x; ahead; ack a; !ahead;"
           "set 2; keep; rec 2";
    QTest::newRow("never echoed: the wait outlives the hold, and a whole state; it ends with the link")
        << "effect type"
        << "set 4; step 4 unsent; await a; wait 1000; !held; ahead; state; ahead; close; !ahead";
    QTest::newRow("never echoed: a frame built offline waits for nothing")
        << "effect type"
        << "close; set 3; step 3 unsent; await a; !ahead; set 0; keep; rec 0";
    QTest::newRow("never echoed: acknowledged after the hold ran out, a still press shows the record")
        << "effect type"
        << "set 5; step 5 unsent; await a; wait 1000; !held; ack a; set 6; press; shown 6; letgo";
    QTest::newRow("never echoed: a late block after the hold ran out, before the acknowledgement")
        << "effect type"
        << "set 1; step 1 unsent; await a; wait 1300; !held; ahead; set 0; keep; rec 1; shown 1; out 1;"
           "ack a; !ahead; set 0; keep; rec 0";
    QTest::newRow("never echoed: pressed and unacknowledged over a whole state")
        << "effect type"
        << "press; set 1; step 1 unsent; await a; set 0; keep; state; held; ahead; rec 1; shown 1;"
           "out 1; set 0; keep; rec 1; ack a; !ahead; held; letgo; wait 1000; !held; set 0; keep; rec 0";
    QTest::newRow("never echoed: turned 1, 2, 1 within one acknowledgement round trip")
        << "effect type"
        << "set 1; step 1 unsent; await a; set 2; step 2 unsent; await b; set 1; step 1 unsent; await a2;"
           "ack a; ahead; set 2; keep; rec 1; ack b; ahead; set 2; keep; rec 1; ack a2; !ahead;"
           "set 3; keep; rec 3";
    // A control's own hold (no field): the operator's gesture on it lasts the
    // hold time after the latest input; a whole state loaded meanwhile ends
    // the fields' holds, not it.
    QTest::newRow("a control's own hold outlives a whole state and ends after the latest input")
        << "control's own"
        << "step 0 unsent; wait 400; state; held; wait 300; step 0 unsent; state; wait 999; held; wait 1; !held;"
           "a=0,0,0";
}

void TstFieldHold::scenarios()
{
    QFETCH(QString, field);
    QFETCH(QString, script);
    const QHash<QString, Key> fields{
        {"dca level", Key(AllData::dcaData[0].level)},
        {"band frequency", Key(AllData::inputData[2].eqFreq[1])},
        {"effect type", Key(AllData::fxData[0].blockType[3])},
        {"control's own", Key::of(this)},
    };
    QVERIFY(fields.contains(field));
    const Key key = fields.value(field);
    View a, b;
    a.watch(*holds, key);
    b.watch(*holds, key);
    const QHash<QString, View*> byName{{"a", &a}, {"b", &b}};

    for (const QString& rawStep : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString step = rawStep.trimmed();
        const QStringList w = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QByteArray where = step.toUtf8();
        const QString op = w.value(0);
        const int n = w.value(1).toInt();
        if (op == "set") {
            key.write(n);
        } else if (op == "step") {
            const QObject* by = w.contains("by") ? byName.value(w.value(w.indexOf("by") + 1)) : nullptr;
            holds->step(key, n, !w.contains("unsent"), by);
        } else if (op == "report") {
            key.write(n);
            QCOMPARE(holds->reported(key), holds->held(key));
        } else if (op == "press") {
            holds->press(key);
        } else if (op == "letgo") {
            holds->letGo(key);
        } else if (op == "keep") {
            holds->keepUnacknowledged();
        } else if (op == "state") {
            holds->stateLoaded();
        } else if (op == "close") {
            holds->linkClosed();
        } else if (op == "open") {
            holds->linkOpened();
        } else if (op == "end") {
            holds->end(key);
        } else if (op == "await" || op == "ack") {
            QVERIFY2(frames.contains(w.value(1)), where.constData());
            if (op == "await")
                holds->awaitAcknowledgement(key, frames.value(w.value(1)));
            else
                holds->acknowledged(frames.value(w.value(1)));
        } else if (op == "wait") {
            clock->advance(n);
        } else if (op == "held" || op == "!held") {
            QVERIFY2(holds->held(key) == (op == "held"), where.constData());
        } else if (op == "ahead" || op == "!ahead") {
            QVERIFY2(holds->ahead(key) == (op == "ahead"), where.constData());
        } else if (op == "shown") {
            QVERIFY2(holds->shown(key) == n, qPrintable(step + " / " + QString::number(holds->shown(key))));
        } else if (op == "out") {
            QVERIFY2(holds->outgoing(key) == n, qPrintable(step + " / " + QString::number(holds->outgoing(key))));
        } else if (op == "rec") {
            QVERIFY2(key.read() == n, qPrintable(step + " / " + QString::number(key.read())));
        } else if (step.contains('=') && byName.contains(step.section('=', 0, 0))) {
            const QVector<int> seen = byName.value(step.section('=', 0, 0))->shown;
            QVERIFY2(seen == numbers(step.section('=', 1)), qPrintable(step + " / " + listed(seen)));
        } else {
            QFAIL(qPrintable("unknown step: " + step));
        }
    }
}

// Fields stepped at different times, one clock: each is held 999 ms after its
// own last step and let go at 1000, whatever the others do.
void TstFieldHold::stepHoldsEndOnTime_data()
{
    QTest::addColumn<QString>("steps"); // "field ms" (fields a, b, c)
    QTest::newRow("a second field stepped later") << "a 0; b 300";
    QTest::newRow("three fields, each later") << "a 0; b 300; c 600";
    QTest::newRow("the first stepped again after the second") << "a 0; b 300; a 600";
    QTest::newRow("1 ms apart, the first again last") << "a 0; b 1; c 2; a 3";
    QTest::newRow("one after another's end") << "a 0; b 1000; c 1999";
}

void TstFieldHold::stepHoldsEndOnTime()
{
    QFETCH(QString, steps);
    const QHash<QString, Key> fields{
        {"a", Key(AllData::dcaData[0].level)},
        {"b", Key(AllData::inputData[2].eqFreq[1])},
        {"c", Key(AllData::inputData[4].gateThreshold)},
    };
    // At each time, the steps first, then the checks: "field held" or "field !held".
    QMap<qint64, QStringList> events;
    QHash<QString, qint64> last;
    for (const QString& step : steps.split(QLatin1Char(';'))) {
        const QStringList w = step.simplified().split(QLatin1Char(' '));
        QVERIFY(fields.contains(w.value(0)));
        events[w.value(1).toInt()] << w.value(0);
        last[w.value(0)] = w.value(1).toInt();
    }
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        events[it.value() + FieldHold::StepHoldMs - 1] << it.key() + " held";
        events[it.value() + FieldHold::StepHoldMs] << it.key() + " !held";
    }
    qint64 now = 0;
    for (auto it = events.cbegin(); it != events.cend(); ++it) {
        clock->advance(int(it.key() - now));
        now = it.key();
        QStringList checks;
        for (const QString& e : it.value()) {
            if (e.contains(QLatin1Char(' ')))
                checks << e;
            else
                holds->step(fields.value(e), 1);
        }
        for (const QString& c : checks) {
            const QString f = c.section(QLatin1Char(' '), 0, 0);
            const bool held = c.endsWith(QLatin1String(" held"));
            QVERIFY2(holds->held(fields.value(f)) == held, qPrintable(QString::number(now) + " ms: " + c));
        }
    }
}

// The field of the stereo-link partner (CH3 and CH4 linked), for the fields a
// link shares; none for the others, for an unlinked channel or a partner out of range.
void TstFieldHold::partnerField_data()
{
    InputChannelData* in = AllData::inputData;
    QTest::addColumn<Key>("field");
    QTest::addColumn<Key>("partner");
    QTest::newRow("fader") << Key(in[2].fader) << Key(in[3].fader);
    QTest::newRow("band gain, from the second channel") << Key(in[3].eqGain[4]) << Key(in[2].eqGain[4]);
    QTest::newRow("AUX send") << Key(in[2].auxSendLevel[3]) << Key(in[3].auxSendLevel[3]);
    QTest::newRow("unlinked channel") << Key(in[4].fader) << Key();
    QTest::newRow("pan") << Key(in[2].pan) << Key();
    QTest::newRow("AUX pan") << Key(in[2].auxPan[2]) << Key();
    QTest::newRow("delay") << Key(in[2].delay) << Key();
    QTest::newRow("DCA level") << Key(AllData::dcaData[0].level) << Key();
    QTest::newRow("partner out of range") << Key(in[0].fader) << Key();
}

void TstFieldHold::partnerField()
{
    QFETCH(Key, field);
    QFETCH(Key, partner);
    InputChannelData* in = AllData::inputData;
    in[2].linkPartner = 3;
    in[3].linkPartner = 2;
    in[0].linkPartner = 100;
    QCOMPARE(FieldHold::partner(field), partner);
}

void TstFieldHold::stepLinkedHoldsThePartner()
{
    InputChannelData* in = AllData::inputData;
    in[2].linkPartner = 3;
    in[3].linkPartner = 2;
    View partnerStrip;
    partnerStrip.watch(*holds, in[3].fader);
    holds->stepLinked(in[2].fader, 77);
    QVERIFY(holds->held(in[3].fader));
    QCOMPARE(partnerStrip.shown, QVector<int>{77});
}

void TstFieldHold::endsAndRebinding()
{
    InputChannelData* in = AllData::inputData;
    View view;
    view.watch(*holds, in[2].gain);
    holds->step(in[2].gain, 30);
    holds->step(in[2].pan, 40);
    holds->step(in[5].gain, 50);
    // Another channel's load ends the holds of its record only.
    holds->endRecord(&in[2], int(sizeof(InputChannelData)));
    QVERIFY(!holds->held(in[2].gain) && !holds->held(in[2].pan));
    QVERIFY(holds->held(in[5].gain));
    QCOMPARE(view.shown.last(), in[2].gain);
    // A view that shows another record watches its field instead.
    view.watch(*holds, in[5].gain);
    view.shown.clear();
    holds->step(in[2].gain, 31);
    QCOMPARE(view.shown, QVector<int>{});
    holds->step(in[5].gain, 51);
    QCOMPARE(view.shown, QVector<int>{51});
    holds->stateLoaded();
    QVERIFY(!holds->held(in[2].gain) && !holds->held(in[5].gain));
    // A whole state: stepped fields show it at once; a field still pressed
    // stays held, shows the state and steps on from it.
    holds->step(in[5].gain, 52);
    holds->press(in[2].gain);
    holds->step(in[2].gain, 32);
    in[2].gain = 12;
    in[5].gain = 15;
    view.shown.clear();
    holds->stateLoaded();
    QVERIFY(!holds->held(in[5].gain) && !holds->ahead(in[5].gain));
    QCOMPARE(view.shown, QVector<int>{15});
    QVERIFY(holds->held(in[2].gain) && !holds->ahead(in[2].gain));
    QCOMPARE(holds->shown(in[2].gain), 12);
    QCOMPARE(holds->outgoing(in[2].gain), 12);
    holds->letGo(in[2].gain);
    QVERIFY(!holds->held(in[2].gain));
    // A view destroyed is forgotten.
    {
        View gone;
        gone.watch(*holds, in[6].gain);
    }
    holds->step(in[6].gain, 9);
    QVERIFY(holds->held(in[6].gain));
}

// Every field the console never echoes, sent through the command builder with
// the tables' holds: a state the console built before it had the frame leaves
// the operator's value; once the frame is acknowledged the state is taken.
void TstFieldHold::unechoedFieldsKeepTheOperatorsValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("index");
    QTest::addColumn<Key>("field");
    InputChannelData* in = AllData::inputData;
    FxChannelData* fx = AllData::fxData;
    for (int k = 0; k < 4; ++k) {
        const QByteArray n = QByteArray::number(k + 1);
        QTest::newRow("CH1 AUX pan " + n) << 22 << 0 << k << Key(in[0].auxPan[k]);
        QTest::newRow("FX1 AUX pan " + n) << 22 << 15 << k << Key(fx[0].auxPan[k]);
    }
    QTest::newRow("ST2 AUX pan 4") << 22 << 14 << 3 << Key(in[14].auxPan[3]);
    QTest::newRow("FX2 AUX pan 4") << 22 << 16 << 3 << Key(fx[1].auxPan[3]);
    for (int k = 0; k < 5; ++k)
        QTest::newRow("FX1 block type " + QByteArray::number(k)) << 37 << 15 << k << Key(fx[0].blockType[k]);
    QTest::newRow("FX2 block type 4") << 37 << 16 << 4 << Key(fx[1].blockType[4]);
}

void TstFieldHold::unechoedFieldsKeepTheOperatorsValue()
{
    QFETCH(int, type);
    QFETCH(int, channel);
    QFETCH(int, index);
    QFETCH(Key, field);
    FieldHold::linkOpened();
    const int operatorsValue = 5;
    field.write(operatorsValue);
    const QByteArray frame = AllData::buildCommand(type, channel, index, 0);
    QVERIFY(!frame.isEmpty());
    // The console's state before the frame: every field 0.
    QByteArray earlier(AllData::StateDumpSizeExtra, '\0');
    QVERIFY(AllData::parseStateData(earlier));
    QCOMPARE(field.read(), operatorsValue);
    QVERIFY(FieldHold::ahead(field));
    FieldHold::acknowledged(frame);
    QVERIFY(!FieldHold::ahead(field));
    QByteArray later(AllData::StateDumpSizeExtra, '\0');
    QVERIFY(AllData::parseStateData(later));
    QCOMPARE(field.read(), 0);
}

QTEST_GUILESS_MAIN(TstFieldHold)
#include "tst_store_fieldhold.moc"
