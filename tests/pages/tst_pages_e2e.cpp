// The pages against the console emulator over loopback TCP: the overview after
// the dump, operator changes on the overview, the workspace and the EQ chart
// landing in the console's records, and status reports moving the meters.

#include "../e2e/e2esupport.h"
#include "testtime.h"
#include "alldata.h"
#include "chartview.h"
#include "m_selectview.h"
#include "mainview.h"
#include "mainwindow.h"
#include "pagetestsupport.h"
#include "titelalllevel.h"
#include "newvumeter1.h"
#include "vumeter2.h"

#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

using pagetest::bytes;

namespace {

// The console's records as a state image equal the editor's tables.
bool consoleMatches(e2e::Rig& rig)
{
    return QTest::qWaitFor([&] { return rig.emulator.state() == AllData::getStateData(); }, testtime::ceiling(5000));
}

} // namespace

class PagesE2e : public QObject
{
    Q_OBJECT

private slots:
    void operatorChangesReachConsole();
    void statusReportsMoveMeters();
};

void PagesE2e::operatorChangesReachConsole()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--random-state"), QStringLiteral("11"), QStringLiteral("--status-ms"),
                       QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    MainView* workspace = rig.window->workspace();
    QVERIFY(overview->isVisible());

    // The overview shows the dump.
    for (int c = 0; c < 22; ++c) {
        const int fader = c < 15 ? AllData::inputData[c].fader
                                 : c < 17 ? AllData::fxData[c - 15].fader : AllData::outputData[c - 17].fader;
        QCOMPARE(overview->faderSlider(c)->value(), qMin(fader, 250));
    }
    for (int c = 0; c < 15; ++c)
        QCOMPARE(overview->panSlider(c)->value(), qMin(AllData::inputData[c].pan, 200));
    for (int g = 0; g < 6; ++g)
        QCOMPARE(overview->dcaFaderSlider(37 + g)->value(), qMin(int(AllData::dcaData[g].level), 250));
    QVERIFY(consoleMatches(rig));

    // A fader drag on the overview.
    const int target = AllData::inputData[6].fader == 150 ? 151 : 150;
    e2e::dragSlider(overview->faderSlider(6), target);
    QCOMPARE(AllData::inputData[6].fader, target);
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->countFromPc(bytes({1, 6, target})) == 1, testtime::ceiling(5000));
    QVERIFY(consoleMatches(rig));

    // A mute from the workspace.
    QTest::mouseClick(overview->enterButton(4), Qt::LeftButton);
    QVERIFY(workspace->isVisible());
    const int mute = AllData::inputData[4].mute == 0 ? 127 : 0;
    QTest::mouseClick(workspace->findChild<QToolButton*>(QStringLiteral("toolButton_Mute_Input")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->countFromPc(bytes({2, 4, mute})) == 1, testtime::ceiling(5000));
    QVERIFY(consoleMatches(rig));

    // An EQ band drag on the chart.
    Chartview* chart = workspace->findChild<Chartview*>(QStringLiteral("widget_EQ_View"));
    GEQ_Param p;
    p.index = 2;
    p.freq = 800;
    p.gain = -4.5f;
    p.q = 1.5f;
    QMetaObject::invokeMethod(chart, "valueChange", Q_ARG(GEQ_Param, p));
    QCOMPARE(AllData::inputData[4].eqFreq[2], 800);
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->countFromPc(bytes({9, 4, 2, AllData::inputData[4].eqGain[2],
                                                          AllData::inputData[4].eqQ[2], 0x03, 0x20})) >= 1, testtime::ceiling(5000));
    QVERIFY(consoleMatches(rig));
}

void PagesE2e::statusReportsMoveMeters()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("100")}));
    QVERIFY(rig.connectOnline());
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    Vondal_TitelAllLevel* strip = rig.window->findChild<Vondal_TitelAllLevel*>();
    QProgressBar* mainLow = overview->findChild<QProgressBar*>(QStringLiteral("progressBar_L1"));

    QTRY_VERIFY_WITH_TIMEOUT(overview->inputMeter(0)->leftLevel() > 0, testtime::ceiling(5000));
    const double first = overview->inputMeter(0)->leftLevel();
    QTRY_VERIFY_WITH_TIMEOUT(overview->inputMeter(0)->leftLevel() != first, testtime::ceiling(5000));
    QTRY_VERIFY_WITH_TIMEOUT(strip->inputMeter(0)->leftLevel() > 0, testtime::ceiling(5000));
    // The main bus is muted at start; unmuted on the overview it shows a level.
    if (AllData::outputData[4].mute != 0)
        QTest::mouseClick(overview->muteButton(21), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(mainLow->value() > 0, testtime::ceiling(5000));
    QCOMPARE(strip->inputMeter(3)->leftLevel(), double(qMin(AllData::inputData[3].levelL, 127)));

    // On the workspace its own strip meters follow.
    QTest::mouseClick(overview->enterButton(13), Qt::LeftButton);
    MainView* workspace = rig.window->workspace();
    Vumeter2* right = workspace->findChild<Vumeter2*>(QStringLiteral("vumeter_in_R"));
    QTRY_VERIFY_WITH_TIMEOUT(right->leftLevel() > 0, testtime::ceiling(5000));
    QProgressBar* wsLow = workspace->findChild<QProgressBar*>(QStringLiteral("progressBar_R1"));
    QTRY_VERIFY_WITH_TIMEOUT(wsLow->value() > 0, testtime::ceiling(5000));
}

QTEST_MAIN(PagesE2e)
#include "tst_pages_e2e.moc"
