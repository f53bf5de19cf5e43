// The chart's band and cut handles in the real window against a console
// emulator: drags, still presses and lost releases end on the value the
// operator or the console chose last.

#include "e2esliders.h"

using namespace e2esliders;

class E2eSliders : public SlidersRig
{
    Q_OBJECT

private slots:
    void initTestCase() { startRig(); }
    void cleanupTestCase() { stopRig(); }
    void init() { initRig(); }
    void chartHandles_data();
    void chartHandles();

private:
    // The chart's band and cut handles.
    void bandDragThenKey(bool diagonal);
    void bandHorizontalDragThenKey() { bandDragThenKey(false); }
    void bandDiagonalDragThenKey() { bandDragThenKey(true); }
    void chartStillPressConsoleChange();
    void chartDragThenOtherEditor();
    void cutDragThenKey();
    void cutStillPressConsoleChange();
    void cutDragReleaseLost();
    template <int Channel, bool Recall> void dragOver() { dragOverReload(Channel, Recall); }
    void dragOverReload(int channel, bool recall);
};

namespace {

// A band's frequency, gain or Q held, as a drag of its handles holds them.
template <class Record> bool bandHeld(Record& r, int band)
{
    return FieldHold::held(r.eqFreq[band]) || FieldHold::held(r.eqGain[band]) || FieldHold::held(r.eqQ[band]);
}

} // namespace

void E2eSliders::chartHandles_data()
{
    QTest::addColumn<ScenarioRow>("row");
    QTest::newRow("band, horizontal drag, then a key") << ScenarioRow{&E2eSliders::bandHorizontalDragThenKey, Line::Echoes80};
    QTest::newRow("band, diagonal drag, then a key") << ScenarioRow{&E2eSliders::bandDiagonalDragThenKey};
    QTest::newRow("band, still press, console change")
        << ScenarioRow{&E2eSliders::chartStillPressConsoleChange, Line::Echoes80};
    QTest::newRow("band, drag, then another editor") << ScenarioRow{&E2eSliders::chartDragThenOtherEditor, Line::Echoes80};
    QTest::newRow("cut, drag, then a key") << ScenarioRow{&E2eSliders::cutDragThenKey, Line::Echoes80};
    QTest::newRow("cut, still press, console change") << ScenarioRow{&E2eSliders::cutStillPressConsoleChange, Line::Echoes80};
    QTest::newRow("cut, release lost") << ScenarioRow{&E2eSliders::cutDragReleaseLost, Line::Echoes80};
    QTest::newRow("CH3 band, drag over a user-mode recall") << ScenarioRow{&E2eSliders::dragOver<2, true>};
    QTest::newRow("AUX1 band, drag over a user-mode recall") << ScenarioRow{&E2eSliders::dragOver<17, true>};
    QTest::newRow("FX1 band, drag over the console's effect block") << ScenarioRow{&E2eSliders::dragOver<15, false>};
}

void E2eSliders::chartHandles()
{
    QFETCH(ScenarioRow, row);
    useRig(lineArgs(row.line));
    (this->*row.run)();
}

// CH3 band 2 dragged in 20 moves 30 ms apart (along the frequency, or
// diagonally), then a key on the band's gain slider right after the release,
// while the drag's late echoes come in: the band lands where the drag left it,
// one step up.
void E2eSliders::bandDragThenKey(bool diagonal)
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    QSlider* gain = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_DB2"));
    QVERIFY(chart && gain);
    QVERIFY(letGo({gain}));
    InputChannelData& r = AllData::inputData[2];
    const int band = 1;
    const QPoint from = bandAt(chart, band);
    const int target = r.eqFreq[band] < 2000 ? 3000 : 500;
    const int before = r.eqGain[band];
    const int rise = !diagonal ? 0 : AllData::rawToDb(r.eqGain[band]) > 0 ? 40 : -40;
    dragOnChart(chart, from, QPoint(qRound(chart->freqToX(target)), from.y() - rise), 20);
    const int freq = int(chart->eqData().freq[band]);
    QVERIFY(qAbs(freq - target) < target / 5);
    const int dragged = AllData::dbToRaw(chart->eqData().gain[band]);
    QCOMPARE(dragged != before, diagonal);
    // The key comes while the drag's late echoes put older values into the record.
    for (int waited = 0; waited < 300 && r.eqFreq[band] == freq && r.eqGain[band] == dragged; waited += 5)
        QTest::qWait(5);
    gain->setFocus(Qt::OtherFocusReason);
    key(gain, true);
    QVERIFY(settled("drag and key"));
    QCOMPARE(r.eqFreq[band], freq);
    QCOMPARE(r.eqGain[band], dragged + gain->singleStep());
    QVERIFY(letGo({gain}));
    QTRY_VERIFY_WITH_TIMEOUT(!bandHeld(r, band), testtime::ceiling(5000));
    QCOMPARE(int(chart->eqData().freq[band]), r.eqFreq[band]);
    QCOMPARE(AllData::dbToRaw(chart->eqData().gain[band]), r.eqGain[band]);
    QCOMPARE(gain->value(), r.eqGain[band]);
    QVERIFY(settled("after the hold"));
}

// A handle held still while the console sets the band's Q: after the release
// the chart shows it, and a drag of the frequency keeps it.
void E2eSliders::chartStillPressConsoleChange()
{
    Chartview* chart = openChart(2);
    QVERIFY(chart);
    InputChannelData& r = AllData::inputData[2];
    const int band = 1;
    QTRY_VERIFY_WITH_TIMEOUT(!bandHeld(r, band), testtime::ceiling(5000));
    const int q = r.eqQ[band] == 40 ? 50 : 40;
    const QPoint at = bandAt(chart, band);
    chartMouse(chart, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QVERIFY(bandHeld(r, band));
    const auto get = [](int c) { return int(AllData::inputData[c].eqQ[1]); };
    const auto set = [](int c, int v) { AllData::inputData[c].eqQ[1] = v; };
    QVERIFY(consoleSets(get, set, 4, 2, band, 2, q));
    QTRY_COMPARE_WITH_TIMEOUT(r.eqQ[band], q, testtime::ceiling(5000));
    chartMouse(chart, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QVERIFY(!bandHeld(r, band));
    QCOMPARE(EqSection::qToRaw(chart->eqData().q[band]), q);
    const QPoint to(at.x() + 40, at.y());
    dragOnChart(chart, at, to, 1);
    QVERIFY(settled("drag"));
    QCOMPARE(r.eqQ[band], q);
    QTRY_VERIFY_WITH_TIMEOUT(!bandHeld(r, band), testtime::ceiling(5000));
    QVERIFY(settled("after the hold"));
}

// CH3 band 2 dragged, then AUX1 opened at once: the chart shows AUX1's curve,
// and a key on AUX1's band 2 gain carries AUX1's frequency and Q, not the drag's.
void E2eSliders::chartDragThenOtherEditor()
{
    MainWindow* w = rig->window;
    enter(w, 17);
    QVERIFY(settled("AUX1 opened"));
    Chartview* chart = openChart(2);
    QVERIFY(chart);
    const int band = 1;
    OutputChannelData& aux = AllData::outputData[17 - AllData::FirstOutput];
    InputChannelData& r = AllData::inputData[2];
    QTRY_VERIFY_WITH_TIMEOUT(!bandHeld(r, band), testtime::ceiling(5000));
    const int target = r.eqFreq[band] < 2000 ? 3000 : 500;
    QVERIFY(qAbs(aux.eqFreq[band] - target) > target / 5);
    const int auxFreq = aux.eqFreq[band];
    const int auxQ = aux.eqQ[band];
    const QPoint from = bandAt(chart, band);
    const QPoint to(qRound(chart->freqToX(target)), from.y() - 30);
    dragOnChart(chart, from, to, 5);
    enter(w, 17);
    QSlider* gain = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_DB2"));
    QVERIFY(gain);
    QCOMPARE(int(chart->eqData().freq[band]), auxFreq);
    gain->setFocus(Qt::OtherFocusReason);
    const int stepped = gain->value() + gain->singleStep();
    key(gain, true);
    QVERIFY(settled("key on AUX1"));
    QCOMPARE(aux.eqGain[band], stepped);
    QCOMPARE(aux.eqFreq[band], auxFreq);
    QCOMPARE(aux.eqQ[band], auxQ);
    QCOMPARE(int(chart->eqData().freq[band]), auxFreq);
}

namespace {

QPoint lowCutAt(Chartview* chart)
{
    return QPoint(qRound(chart->freqToX(chart->eqData().lowCutFreq)), qRound(chart->levelToY(0)));
}

} // namespace

// CH3's low-cut handle dragged in 20 moves 30 ms apart, then a key on the
// low-cut slider while the drag's late echoes come in: one step on from where
// the drag left it.
void E2eSliders::cutDragThenKey()
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    QSlider* cut = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_LCut"));
    QVERIFY(chart && cut);
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(cut) && !FieldHold::held(AllData::inputData[2].hpfFreq),
                             testtime::ceiling(5000));
    InputChannelData& r = AllData::inputData[2];
    const int target = chart->eqData().lowCutFreq < 200 ? 400 : 40;
    const QPoint from = lowCutAt(chart);
    const QPoint to(qRound(chart->freqToX(target)), from.y());
    dragOnChart(chart, from, to, 20);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::LowCutPoint));
    const int dragged = int(chart->eqData().lowCutFreq);
    QVERIFY(qAbs(dragged - target) < target / 4);
    for (int waited = 0; waited < 300 && r.hpfFreq == dragged; waited += 5)
        QTest::qWait(5);
    cut->setFocus(Qt::OtherFocusReason);
    const bool up = target > 100;
    key(cut, up);
    QVERIFY(settled("drag and key"));
    QVERIFY2(up ? r.hpfFreq > dragged : r.hpfFreq < dragged,
             qPrintable(QStringLiteral("dragged to %1 Hz, one key %2 gives %3 Hz")
                            .arg(dragged).arg(up ? "up" : "down").arg(r.hpfFreq)));
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(cut) && !FieldHold::held(AllData::inputData[2].hpfFreq),
                             testtime::ceiling(5000));
    QCOMPARE(int(chart->eqData().lowCutFreq), r.hpfFreq);
    QVERIFY(settled("after the hold"));
}

// The low-cut handle held still while the console sets the low cut: after the
// release the chart, the slider and its label show the console's frequency.
void E2eSliders::cutStillPressConsoleChange()
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    QSlider* cut = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_LCut"));
    auto* label = visibleChild<QLabel>(w->workspace(), QStringLiteral("label_LCut"));
    QVERIFY(chart && cut && label);
    const FieldHold::Key handle(AllData::inputData[2].hpfFreq);
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(cut) && !FieldHold::held(handle), testtime::ceiling(5000));
    InputChannelData& r = AllData::inputData[2];
    const int hz = r.hpfFreq == 200 ? 300 : 200;
    const QPoint at = lowCutAt(chart);
    chartMouse(chart, QEvent::MouseButtonPress, at, Qt::LeftButton);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::LowCutPoint));
    QVERIFY(FieldHold::held(handle));
    const auto get = [](int c) { return int(AllData::inputData[c].hpfFreq); };
    const auto set = [](int c, int v) { AllData::inputData[c].hpfFreq = v; };
    QVERIFY(consoleSets(get, set, 11, 2, -1, 2, hz));
    QTRY_COMPARE_WITH_TIMEOUT(r.hpfFreq, hz, testtime::ceiling(5000));
    chartMouse(chart, QEvent::MouseButtonRelease, at, Qt::NoButton);
    QVERIFY(!FieldHold::held(handle));
    QCOMPARE(int(chart->eqData().lowCutFreq), hz);
    QCOMPARE(cut->value(), chart->cutFreqToSliderPos(0));
    QCOMPARE(label->text(), QStringLiteral("%1Hz").arg(hz));
    QVERIFY(settled("after the release"));
}

// A box comes up over the window while the low-cut handle is dragged, so the
// chart never sees the release: the drag ends with the window's deactivation,
// and a change the console makes afterwards shows once the hold is over.
void E2eSliders::cutDragReleaseLost()
{
    MainWindow* w = rig->window;
    Chartview* chart = openChart(2);
    QSlider* cut = visibleSlider(w->workspace(), QStringLiteral("horizontalSlider_LCut"));
    QVERIFY(chart && cut);
    const FieldHold::Key handle(AllData::inputData[2].hpfFreq);
    QTRY_VERIFY_WITH_TIMEOUT(!SliderHold::held(cut) && !FieldHold::held(handle), testtime::ceiling(5000));
    InputChannelData& r = AllData::inputData[2];
    const int target = chart->eqData().lowCutFreq < 200 ? 400 : 40;
    const QPoint from = lowCutAt(chart);
    const QPoint to(qRound(chart->freqToX(target)), from.y());
    dragOnChart(chart, from, to, 5, Release::No);
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w, &deactivate);
    QVERIFY(settled("drag"));
    const int hz = r.hpfFreq == 1000 ? 1200 : 1000;
    const auto get = [](int c) { return int(AllData::inputData[c].hpfFreq); };
    const auto set = [](int c, int v) { AllData::inputData[c].hpfFreq = v; };
    QVERIFY(consoleSets(get, set, 11, 2, -1, 2, hz));
    QTRY_COMPARE_WITH_TIMEOUT(r.hpfFreq, hz, testtime::ceiling(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!FieldHold::held(handle), testtime::ceiling(5000));
    QCOMPARE(int(chart->eqData().lowCutFreq), hz);
    QCOMPARE(cut->value(), chart->cutFreqToSliderPos(0));
    QVERIFY(settled("after the hold"));
}

// Band 2 dragged half way, then the console reloads the channel shown (a
// user-mode recall, or the engine's effect block) with the button still down:
// the drag goes on, and both sides end where the operator let go.
void E2eSliders::dragOverReload(int channel, bool recall)
{
    MainWindow* w = rig->window;
    if (recall)
        QVERIFY(rig->emulator.command(QStringLiteral("console f30003"))); // store scene 3 on the console
    Chartview* chart = openChart(channel);
    QVERIFY(chart);
    const int band = 1;
    qint32& freq = bandField(channel, band, true);
    QTRY_VERIFY_WITH_TIMEOUT(!FieldHold::held(freq), testtime::ceiling(5000));
    const int before = freq;
    const int target = before < 2000 ? 3000 : 500;
    const QPoint from = bandAt(chart, band);
    const QPoint to(qRound(chart->freqToX(target)), from.y());
    const QPoint half((from.x() + to.x()) / 2, from.y());
    dragOnChart(chart, from, half, 5, Release::No);
    QVERIFY(e2e::linkDrained() && e2e::consoleQueueHandled(rig->emulator));
    QVERIFY(freq != before);
    QSignalSpy blocks(w, SIGNAL(FxModeChange()));
    if (recall) {
        QVERIFY(rig->emulator.command(QStringLiteral("console f30103")));
        QTRY_COMPARE_WITH_TIMEOUT(int(freq), before, testtime::ceiling(5000));
    } else {
        QVERIFY(rig->emulator.command(QStringLiteral("fx-part %1 0").arg(channel)));
        QVERIFY(blocks.wait(testtime::ceiling(5000)));
    }
    for (int n = 1; n <= 5; ++n) {
        QTest::qWait(30);
        chartMouse(chart, QEvent::MouseMove, half + (to - half) * n / 5, Qt::LeftButton);
    }
    chartMouse(chart, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QVERIFY(settled("drag"));
    QVERIFY2(qAbs(freq - target) < target / 5, qPrintable(QStringLiteral("%1 Hz for %2").arg(freq).arg(target)));
    QCOMPARE(int(chart->eqData().freq[band]), int(freq));
}

QTEST_MAIN(E2eSliders)
#include "tst_e2e_sliders_chart.moc"
