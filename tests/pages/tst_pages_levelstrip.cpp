// The level strip: captions, the 22 meters from the tables, the press filter.

#include "alldata.h"
#include "newvumeter1.h"
#include "newvumeter2.h"
#include "pagetestsupport.h"
#include "titelalllevel.h"

#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using pagetest::PaintCounter;
using pagetest::onScreen;

// Drives a shown Vondal_TitelAllLevel from the AllData tables and checks what its meters report,
// which channel number a mouse press emits and which widgets repaint. QtTest calls init() and
// cleanup() around each test function and each data row, so every run gets its own strip and
// default tables. One channel numbering runs through the tests: 0 to 14 index inputData, 15 and 16
// stand for fxData[0] and [1], and 17 to 21 for outputData[0] to [4]. Levels written to the tables
// reach the meters when setLevelValue() is called.
class PagesLevelStrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void captionsAndAccessors();
    void levels();
    void press_data();
    void press();
    void pictureButton();
    void metersOverStillBackground();

private:
    LevelMeter* meter(int channel) const;
    Vondal_TitelAllLevel* strip = nullptr;
};

// The tables are static, so the defaults are loaded before the strip is built; otherwise levels
// from the previous test would carry over. Waiting for exposure matters to the paint test, which
// needs a window that really paints.
void PagesLevelStrip::init()
{
    AllData::loadDefaults();
    strip = new Vondal_TitelAllLevel;
    strip->resize(1306, 135);
    strip->show();
    QVERIFY(QTest::qWaitForWindowExposed(strip));
}

void PagesLevelStrip::cleanup()
{
    delete strip;
}

// Finds a meter by object name, because captions repeat: "1" is both the first input and the first
// effect. Channels below 12 use their number, later ones the table: c = 16 gives rest[4], so
// widget_LEV_FX2. c must lie in 0 to 21; an unmatched name gives null.
LevelMeter* PagesLevelStrip::meter(int c) const
{
    static const char* const rest[10] = {"DIG", "ST1", "ST2", "FX1", "FX2", "AUX1", "AUX2", "AUX34", "AUX56", "MAIN"};
    const QString name = c < 12 ? QStringLiteral("widget_LEV_%1").arg(c) : QStringLiteral("widget_LEV_") + rest[c - 12];
    return strip->findChild<LevelMeter*>(name);
}

void PagesLevelStrip::captionsAndAccessors()
{
    const QStringList captions = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                  "D", "ST1", "ST2", "1", "2", "A1", "A2", "34", "56", "M"};
    for (int c = 0; c < 22; ++c) {
        QVERIFY(meter(c));
        QCOMPARE(meter(c)->labelText(), captions.at(c));
        QCOMPARE(meter(c)->leftLevel(), 0.0);
    }
    // Each accessor counts from 0 within its own group: fxMeter(1) is channel 16, auxMeter(0) is
    // 17 and busMeter(2) is 21. The casts also pin the class, since a meter of another type would
    // cast to null.
    QCOMPARE(strip->inputMeter(11), qobject_cast<NewVumeter1*>(meter(11)));
    QCOMPARE(strip->fxMeter(1), qobject_cast<NewVumeter2*>(meter(16)));
    QCOMPARE(strip->auxMeter(0), qobject_cast<NewVumeter1*>(meter(17)));
    QCOMPARE(strip->busMeter(2), qobject_cast<NewVumeter2*>(meter(21)));
    // An index outside a group gives null instead of running on into the next group's meters.
    QVERIFY(!strip->inputMeter(12) && !strip->inputMeter(-1) && !strip->fxMeter(2));
    QVERIFY(!strip->auxMeter(2) && !strip->busMeter(3) && !strip->busMeter(-1));
    for (const char* name : {"label_T_CH3", "label_T_CH3_2", "label_T_CH3_3"})
        QVERIFY(strip->findChild<QLabel*>(QLatin1String(name)));
    QCOMPARE(strip->findChild<QLabel*>(QStringLiteral("label_T_CH3_3"))->text(), QStringLiteral("OUT"));
}

void PagesLevelStrip::levels()
{
    // The left levels run 0, 10, 20 up to 140, so channels 13 and 14 go past the 127 limit, as the
    // right level of 200 does on all fifteen.
    for (int c = 0; c < 15; ++c) {
        AllData::inputData[c].levelL = c * 10;
        AllData::inputData[c].levelR = 200;
    }
    AllData::fxData[0].levelL = 127;
    AllData::fxData[1].levelR = 255;
    for (int k = 0; k < 5; ++k) {
        AllData::outputData[k].levelL = 60 + k;
        AllData::outputData[k].levelR = 70 + k;
    }
    strip->setLevelValue();
    for (int c = 0; c < 12; ++c)
        QCOMPARE(meter(c)->leftLevel(), double(qMin(c * 10, 127)));
    // 127 and above show full; the mono meters never show a right level.
    QCOMPARE(meter(12)->rightLevel(), 127.0);
    // Only one side of each effect was written above, the left of fxData[0] and the right of
    // fxData[1], so a swapped side or index would show up here.
    QCOMPARE(meter(15)->leftLevel(), 127.0);
    QCOMPARE(meter(16)->rightLevel(), 127.0);
    QCOMPARE(meter(0)->rightLevel(), 0.0);
    QCOMPARE(meter(17)->leftLevel(), 60.0);
    QCOMPARE(meter(17)->rightLevel(), 0.0);
    // Channel 19 is outputData[2], hence 70 + 2 on the right; channel 21 is outputData[4], hence
    // 64 and 74.
    QCOMPARE(meter(19)->rightLevel(), 72.0);
    QCOMPARE(meter(21)->leftLevel(), 64.0);
    QCOMPARE(meter(21)->rightLevel(), 74.0);
    // Without reports the strip keeps the last levels.
    AllData::inputData[3].levelL = 0;
    QCOMPARE(meter(3)->leftLevel(), 30.0);
}

// The channel column is both the meter pressed and the number expected in the signal. The rows
// cover different mouse buttons because any of the three tried here must work.
void PagesLevelStrip::press_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("button");
    QTest::newRow("CH1 left") << 0 << int(Qt::LeftButton);
    QTest::newRow("CH12 right") << 11 << int(Qt::RightButton);
    QTest::newRow("ST2 middle") << 14 << int(Qt::MiddleButton);
    QTest::newRow("FX1") << 15 << int(Qt::LeftButton);
    QTest::newRow("AUX2") << 18 << int(Qt::LeftButton);
    QTest::newRow("MAIN") << 21 << int(Qt::LeftButton);
}

void PagesLevelStrip::press()
{
    QFETCH(int, channel);
    QFETCH(int, button);
    QSignalSpy enters(strip, SIGNAL(enterInterface(int)));
    QWidget* m = meter(channel);
    QTest::mousePress(m, Qt::MouseButton(button));
    // The signal is emitted on the press itself, before any release.
    QCOMPARE(enters.count(), 1);
    QCOMPARE(enters.first().first().toInt(), channel);
    QTest::mouseRelease(m, Qt::MouseButton(button));
    QTest::mouseMove(m, QPoint(2, 2));
    // Neither the release nor a move afterwards may emit a second time.
    QCOMPARE(enters.count(), 1);
    // The second press of a double click arrives as a double-click event.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m, &dbl);
    QCOMPARE(enters.count(), 1);
    // A plain press emits again, which shows that the double-click event alone was dropped and
    // that the meter did not stop responding after it.
    QMouseEvent again(QEvent::MouseButtonPress, QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m, &again);
    QCOMPARE(enters.count(), 2);
    // Other parts of the strip emit nothing.
    QTest::mousePress(strip->findChild<QLabel*>(QStringLiteral("label_T_CH3")), Qt::LeftButton);
    QTest::mousePress(strip->findChild<QWidget*>(QStringLiteral("widget_10")), Qt::LeftButton);
    QTest::mousePress(strip->findChild<QWidget*>(QStringLiteral("line")), Qt::LeftButton);
    QCOMPARE(enters.count(), 2);
}

// The button starts hidden, so it must be shown before it can be clicked; the click then emits
// enterMain() once.
void PagesLevelStrip::pictureButton()
{
    QSignalSpy mains(strip, SIGNAL(enterMain()));
    QPushButton* picture = strip->findChild<QPushButton*>(QStringLiteral("pushButton"));
    QVERIFY(picture->isHidden());
    picture->show();
    QTest::mouseClick(picture, Qt::LeftButton);
    QCOMPARE(mains.count(), 1);
}


// The meters sit side by side on the strip's styled background: new levels
// paint the meters alone, and the strip then shows, labels included, what a
// strip shown anew with those levels shows.
void PagesLevelStrip::metersOverStillBackground()
{
    // Fills all the tables with levels from 0 to 127 that differ from round to round. For c = 4,
    // the left level is (68 + 29) % 128 = 97 in round 1 and 126 in round 2, so every meter has
    // something new to paint each time.
    const auto setLevels = [](int round) {
        for (int c = 0; c < 15; ++c) {
            AllData::inputData[c].levelL = (c * 17 + round * 29) % 128;
            AllData::inputData[c].levelR = (c * 5 + round * 41) % 128;
        }
        for (int k = 0; k < 2; ++k) {
            AllData::fxData[k].levelL = (k * 31 + round * 13) % 128;
            AllData::fxData[k].levelR = (k * 7 + round * 19) % 128;
        }
        for (int k = 0; k < 5; ++k) {
            AllData::outputData[k].levelL = (k * 23 + round * 37) % 128;
            AllData::outputData[k].levelR = (k * 11 + round * 3) % 128;
        }
    };
    QStringList meters;
    for (int c = 0; c < 22; ++c)
        meters << meter(c)->objectName();
    // Sorted to match the order in which painted() is expected to list the names.
    meters.sort();
    // Painting a meter alone is tested only once each meter has its backdrop, so the rounds must
    // not start earlier.
    QTRY_VERIFY(meter(21)->hasBackdrop());
    for (int c = 0; c < 22; ++c)
        QVERIFY(meter(c)->hasBackdrop());

    PaintCounter paints(strip);
    for (int round = 1; round <= 3; ++round) {
        if (round == 3)
            meter(4)->setText(QStringLiteral("X")); // shown with the next level
        // Cleared after the setText() above and before the new levels, so the counts cover this
        // round alone.
        paints.clear();
        setLevels(round);
        strip->setLevelValue();
        QTRY_COMPARE(paints.of(meter(21)), 1);
        // The list must match exactly: a repainted label or the strip itself would add a name and
        // fail the test.
        QCOMPARE(paints.painted(), meters);
    }

    // The reference strip reads the round 3 levels still in the tables, but the changed caption
    // lives only in the widget and has to be set again. Both strips need the same size for their
    // images to be comparable.
    Vondal_TitelAllLevel fresh;
    fresh.findChild<LevelMeter*>(QStringLiteral("widget_LEV_4"))->setText(QStringLiteral("X"));
    fresh.setLevelValue();
    fresh.resize(strip->size());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QTRY_VERIFY(fresh.findChild<LevelMeter*>(QStringLiteral("widget_LEV_MAIN"))->hasBackdrop());
    const QImage shown = onScreen(strip);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, onScreen(&fresh));
}

QTEST_MAIN(PagesLevelStrip)
#include "tst_pages_levelstrip.moc"
