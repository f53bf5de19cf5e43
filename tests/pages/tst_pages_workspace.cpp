// The workspace: showing each channel class, the two strips and their frames,
// the channel lists, echoes, meters, RTA, EQ reset and the chart relay; and,
// through the real window, navigation and the reloads after console messages.

#include "mainwindowprobe.h"
#include "../e2e/e2esupport.h"
#include "alldata.h"
#include "catalogue.h"
#include "chartview.h"
#include "dca.h"
#include "digitalview.h"
#include "eff_view.h"
#include "inputview.h"
#include "m_selectview.h"
#include "mainoutputview.h"
#include "mainview.h"
#include "mainwindow.h"
#include "outputview.h"
#include "pagetestsupport.h"
#include "promptrecorder.h"
#include "stereoview.h"
#include "titelalllevel.h"
#include "vumeter2.h"
#include "widgetsnapshot.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include "newvumeter1.h"
#include <QSlider>
#include <QStackedLayout>
#include <QToolButton>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <functional>

using pagetest::bytes;
using pagetest::payloads;

namespace {

// Puts the tables that the pages read into one known state. They are static, so whatever a test
// writes would otherwise reach the next one. Loading the defaults comes first, since the values
// set below are meant to stand over them.
void resetTables()
{
    AllData::loadDefaults();
    AllData::linkMode = 0;
    AllData::rtaState = 0;
    for (InputChannelData& r : AllData::inputData) {
        r.mute = r.pfl = 0;
        r.fader = 50;
        // No channel number used here reaches 100, so the inputs start out without a partner. The
        // two assignments further down then link CH3 and CH4.
        r.linkPartner = 100;
    }
    for (FxChannelData& r : AllData::fxData)
        r.mute = r.pfl = 0;
    for (OutputChannelData& r : AllData::outputData)
        r.mute = r.pfl = 0;
    // A link is held on both records, each naming the other's index. Records 2 and 3 are CH3 and
    // CH4, because an input's channel number is its index counted from 0.
    AllData::inputData[2].linkPartner = 3;
    AllData::inputData[3].linkPartner = 2;
    // This global is shared with the DCA dialogs, which put numbers such as 38 into it. Tests here
    // do the same, so it is set back for the next one.
    DeviceState::currentChannel = 0;
}

} // namespace

// Most tests drive a bare MainView made by init(); those further down build a whole MainWindow and
// send it console messages. Both kinds work on the same global tables, and they compare three
// things: the widgets, the table records, and the frames the page sends.
class PagesWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void showChannel_data();
    void showChannel();
    void outputKeepsInputStrip();
    void lists();
    void listFocusDuringRefresh();
    void stripFrames_data();
    void stripFrames();
    void echoes();
    void meters();
    void mainMeter_data();
    void mainMeter();
    void rta();
    void eqReset_data();
    void eqReset();
    void eqResetWhileDcaHeld();
    void chartRelay();
    void chartRefreshOnlyForEditedChannel();
    void unboundedPartner();
    void languageChange();
    void languageChangeFollowsTheScreen();
    void editorsBuiltLaterAsAtStart_data();
    void editorsBuiltLaterAsAtStart();
    void editorAskedForFirst();
    void editorsWaitWhileBusy();
    void editorsAskedForDuringTheLateBuild_data();
    void editorsAskedForDuringTheLateBuild();
    void editorAskedForWhileBusy();
    void editorsBuiltAloneAreConnected();

    // Through the window.
    void windowOpensOnOverview();
    void editorAskedForRightAfterThePaint();
    void navigation();
    void consoleEqResetKeepsChart();
    void reloadWithDcaHeld_data();
    void reloadWithDcaHeld();
    void consoleEffectSectionRenamesPreset();
    void linkedPairEchoes_data();
    void linkedPairEchoes();

private:
    // Looks a widget up by type and object name. A wrong name or type gives a null pointer, so a
    // renamed widget in the form shows up as a crash or a failed check in the tests that use it.
    template <typename T> T* child(const char* name) { return view->findChild<T*>(QLatin1String(name)); }
    // The editors are pages of the stacked layout inside widget_control. The cast is unchecked and
    // relies on the page having set that kind of layout; with no editor built yet the result is
    // null.
    QWidget* currentEditor() { return static_cast<QStackedLayout*>(child<QWidget>("widget_control")->layout())->currentWidget(); }
    Chartview* chart() { return child<Chartview>("widget_EQ_View"); }

    MainView* view = nullptr;
    // Records the frames that the page under test asks to have sent. Most tests end by checking
    // its count, because redrawing a widget from the tables must not look like an operator moving
    // it.
    QSignalSpy* writes = nullptr;
};

// Qt Test runs this before each test function and again before each data row, so every row gets a
// new page with no channel shown and no editors built.
void PagesWorkspace::init()
{
    // Comes before the page is built, so that the constructor cannot pick up values left behind by
    // the previous test.
    resetTables();
    view = new MainView;
    view->resize(958, 656);
    view->show();
    // Some tests need real keyboard focus and visible widgets, which a window only has once it is
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(view));
    writes = new QSignalSpy(view, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
}

// Also runs after each row. The spy goes before the page it listens to.
void PagesWorkspace::cleanup()
{
    delete writes;
    delete view;
}

// Checks the page as built, then the late build of its editors. The counts fix how the lists are
// indexed: the 17 input entries follow channel numbers 0 to 16, while the output list puts the
// main output first, so channel 21 is entry 0 and AUX1 to AUX5/6, channels 17 to 20, are entries 1
// to 4.
void PagesWorkspace::construction()
{
    QComboBox* in = child<QComboBox>("comboBox_INCH");
    QComboBox* out = child<QComboBox>("comboBox_OUTCH");
    // Filled by the page, with no entry chosen (the first insert would pick 0).
    QCOMPARE(in->count(), 17);
    QCOMPARE(out->count(), 5);
    QCOMPARE(in->currentIndex(), -1);
    QCOMPARE(out->currentIndex(), -1);
    QCOMPARE(in->itemText(12), QStringLiteral("数字通道"));
    QCOMPARE(in->itemText(14), QStringLiteral("立体声2"));
    QCOMPARE(in->itemText(16), QStringLiteral("效果2"));
    QCOMPARE(out->itemText(0), QStringLiteral("主输出"));
    QCOMPARE(out->itemText(4), QStringLiteral("辅助5/6"));
    QCOMPARE(child<QSlider>("horizontalSlider_Input")->value(), 50);
    QCOMPARE(child<QSlider>("horizontalSlider_Output")->maximum(), 250);
    for (const char* name : {"progressBar_L1", "progressBar_L2", "progressBar_L3", "progressBar_R3"}) {
        QProgressBar* bar = child<QProgressBar>(name);
        QCOMPARE(bar->value(), bar->minimum());
    }
    // -1 stands for no channel shown yet. The page must not pass for showing CH1 merely because
    // that is number 0.
    QCOMPARE(view->activeChannel(), -1);
    // The editors come later, one per turn of the event loop, stacked in this order.
    QStackedLayout* stack = static_cast<QStackedLayout*>(child<QWidget>("widget_control")->layout());
    QCOMPARE(stack->count(), 0);
    // This call only schedules the work. The count must still be 0 when it returns, and it reaches
    // 6 once the event loop has run.
    view->buildEditorsLater();
    QCOMPARE(stack->count(), 0);
    QCoreApplication::sendPostedEvents();
    QTRY_COMPARE(stack->count(), 6);
    // With no channel shown, the current editor is the one at index 0, and it must stay so while
    // the other five are added behind it.
    QCOMPARE(currentEditor(), static_cast<QWidget*>(view->findChild<InputView*>()));
    QCOMPARE(stack->widget(0), static_cast<QWidget*>(view->findChild<InputView*>()));
    QCOMPARE(stack->widget(1), static_cast<QWidget*>(view->findChild<StereoView*>()));
    QCOMPARE(stack->widget(2), static_cast<QWidget*>(view->findChild<DigitalView*>()));
    QCOMPARE(stack->widget(3), static_cast<QWidget*>(view->findChild<EFF_View*>()));
    QCOMPARE(stack->widget(4), static_cast<QWidget*>(view->findChild<MainOutputView*>()));
    QCOMPARE(stack->widget(5), static_cast<QWidget*>(view->findChild<OutputView*>()));
}

// The rows run on a new page, so the side not asked for falls back to its default. That is why CH6
// expects a right output bar: MAIN is on the output strip and is stereo. AUX2 expects no right bar
// on either side, as CH1 and AUX2 are both mono.
void PagesWorkspace::showChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stackIndex");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("inRight");
    QTest::addColumn<bool>("outRight");
    QTest::addColumn<int>("inEntry");
    QTest::addColumn<int>("outEntry");
    QTest::newRow("MAIN first") << 21 << 4 << "主通道" << false << true << 0 << 0;
    QTest::newRow("CH6 first") << 5 << 0 << "通道6" << false << true << 5 << 0;
    QTest::newRow("digital") << 12 << 2 << "数字通道" << true << true << 12 << 0;
    QTest::newRow("ST1") << 13 << 1 << "立体声通道1" << true << true << 13 << 0;
    QTest::newRow("FX2") << 16 << 3 << "效果通道2" << true << true << 16 << 0;
    QTest::newRow("AUX2") << 18 << 5 << "AUX2" << false << false << 0 << 2;
    QTest::newRow("AUX3/4") << 19 << 5 << "AUX3/4" << false << true << 0 << 3;
}

void PagesWorkspace::showChannel()
{
    QFETCH(int, channel);
    QFETCH(int, stackIndex);
    QFETCH(QString, title);
    QFETCH(bool, inRight);
    QFETCH(bool, outRight);
    QFETCH(int, inEntry);
    QFETCH(int, outEntry);
    // The two faders differ from each other and from the reset value 50, so a slider reading 11 or
    // 22 must have come from these records. Output records start at channel 17, which makes record
    // 4 channel 21, MAIN.
    AllData::inputData[0].fader = 11;
    AllData::outputData[4].fader = 22;
    view->showChannel(channel);
    QStackedLayout* stack = static_cast<QStackedLayout*>(child<QWidget>("widget_control")->layout());
    QCOMPARE(stack->currentIndex(), stackIndex);
    QCOMPARE(child<QLabel>("label_title")->text(), title);
    QCOMPARE(child<QWidget>("vumeter_in_R")->isVisible(), inRight);
    QCOMPARE(child<QWidget>("vumeter_out_R")->isVisible(), outRight);
    QCOMPARE(child<QComboBox>("comboBox_INCH")->currentIndex(), inEntry);
    QCOMPARE(child<QComboBox>("comboBox_OUTCH")->currentIndex(), outEntry);
    // The shown channel is kept twice: in the global, which a DCA dialog may take over, and in the
    // page itself. After a plain showChannel the two agree.
    QCOMPARE(DeviceState::currentChannel, channel);
    QCOMPARE(view->activeChannel(), channel);
    // The other side shows its default channel (CH1, MAIN).
    if (channel > 16)
        QCOMPARE(child<QSlider>("horizontalSlider_Input")->value(), 11);
    else
        QCOMPARE(child<QSlider>("horizontalSlider_Output")->value(), 22);
    // Both strips were just filled from the tables, which moves the sliders. Those moves must not
    // be sent to the console as if the operator had made them.
    QCOMPARE(writes->count(), 0);
}

// Each strip remembers its own channel while the other side is being edited, and the enter buttons
// bring that channel back into the editor.
void PagesWorkspace::outputKeepsInputStrip()
{
    view->showChannel(5);
    // Changed in the table behind the page's back, after CH6 was drawn. Showing an output must
    // therefore redraw the input strip from the records as well, or the slider would still stand
    // at 50.
    AllData::inputData[5].fader = 123;
    AllData::inputData[5].mute = 127;
    view->showChannel(18);
    QCOMPARE(child<QSlider>("horizontalSlider_Input")->value(), 123);
    QVERIFY(pagetest::muteOn(child<QWidget>("toolButton_Mute_Input")));
    QCOMPARE(currentEditor(), static_cast<QWidget*>(view->findChild<OutputView*>()));
    QCOMPARE(child<QComboBox>("comboBox_INCH")->currentIndex(), 5);
    // The enter button brings the input strip's channel back into the editor.
    QTest::mouseClick(child<QToolButton>("toolButton_Input_enter"), Qt::LeftButton);
    QCOMPARE(currentEditor(), static_cast<QWidget*>(view->findChild<InputView*>()));
    QCOMPARE(DeviceState::currentChannel, 5);
    QCOMPARE(child<QLabel>("label_title")->text(), QStringLiteral("通道6"));
    // The output strip kept AUX2 while CH6 was in the editor, so its own enter button returns to
    // channel 18.
    QTest::mouseClick(child<QToolButton>("toolButton_Output_enter"), Qt::LeftButton);
    QCOMPARE(DeviceState::currentChannel, 18);
    QCOMPARE(writes->count(), 0);
}

// A list that keeps the focus must not take the page's own refills and
// selections for the operator's choice.
void PagesWorkspace::listFocusDuringRefresh()
{
    QComboBox* in = child<QComboBox>("comboBox_INCH");
    QComboBox* out = child<QComboBox>("comboBox_OUTCH");
    // Sent straight to the page with no catalogue installed. The captions stay the same, but the
    // page still empties and refills both lists, which moves their current index while one of them
    // has the focus.
    QEvent change(QEvent::LanguageChange);

    view->showChannel(5);
    in->setFocus();
    QTRY_VERIFY(in->hasFocus());
    QCoreApplication::sendEvent(view, &change);
    QCOMPARE(view->activeChannel(), 5);
    QCOMPARE(DeviceState::currentChannel, 5);

    // Leaves AUX2 on the output strip with CH4 as the edited channel. If the refill of the focused
    // output list counted as a choice, the page would jump from channel 3 to an output.
    view->showChannel(18);
    view->showChannel(3);
    out->setFocus();
    QTRY_VERIFY(out->hasFocus());
    QCoreApplication::sendEvent(view, &change);
    QCOMPARE(view->activeChannel(), 3);

    // A level-strip press while the output list has focus: the strips are
    // redrawn without a fader frame.
    view->showChannel(21);
    out->setFocus();
    QTRY_VERIFY(out->hasFocus());
    // CH4 is still on the input strip, where the slider stands at 50. The coming redraw moves it
    // to 100, a real value change that must not leave as a fader frame.
    AllData::inputData[3].fader = 100;
    writes->clear();
    // Moves the focused output list from entry 0 to entry 1. The page sets the index itself, so
    // this must not set off a second selection.
    view->showChannel(17);
    QCOMPARE(view->activeChannel(), 17);
    QCOMPARE(writes->count(), 0);
}

// The page takes an index change as the operator's only when the list has the keyboard focus. The
// test covers both sides of that rule, then the entry-to-channel mapping and the empty entry.
void PagesWorkspace::lists()
{
    view->showChannel(0);
    QComboBox* in = child<QComboBox>("comboBox_INCH");
    QComboBox* out = child<QComboBox>("comboBox_OUTCH");
    // CH8 and AUX2 get values of their own, so the sliders below show which record was read.
    AllData::inputData[7].fader = 200;
    AllData::outputData[1].fader = 10;
    // Without keyboard focus a change is not the operator's.
    in->setCurrentIndex(7);
    QCOMPARE(DeviceState::currentChannel, 0);
    // The editor takes the focus after each choice; the operator's next one gives it back.
    for (int entry : {6, 7}) {
        in->setFocus();
        QTRY_VERIFY(in->hasFocus());
        in->setCurrentIndex(entry);
    }
    QCOMPARE(DeviceState::currentChannel, 7);
    QCOMPARE(child<QSlider>("horizontalSlider_Input")->value(), 200);
    QCOMPARE(child<QLabel>("label_title")->text(), QStringLiteral("通道8"));
    out->setFocus();
    QTRY_VERIFY(out->hasFocus());
    // Entry 2 is AUX2: channel 16 + 2 = 18, whose record is number 18 - 17 = 1 and holds the fader
    // value 10.
    out->setCurrentIndex(2);
    QCOMPARE(DeviceState::currentChannel, 18);
    QCOMPARE(child<QSlider>("horizontalSlider_Output")->value(), 10);
    QCOMPARE(currentEditor(), static_cast<QWidget*>(view->findChild<OutputView*>()));
    out->setFocus();
    QTRY_VERIFY(out->hasFocus());
    // A list goes to -1 when it is emptied. That names no channel, so the edited channel must stay
    // at 18 even with the focus on the list.
    out->setCurrentIndex(-1);
    QCOMPARE(DeviceState::currentChannel, 18);
    // Choosing channels sends nothing.
    QCOMPARE(writes->count(), 0);
}

// A partner of -1 means that the row has no linked record to check.
void PagesWorkspace::stripFrames_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("strip");
    QTest::addColumn<int>("partner");
    QTest::newRow("CH3 linked") << 2 << "Input" << 3;
    QTest::newRow("FX1") << 15 << "Input" << -1;
    QTest::newRow("AUX5/6") << 20 << "Output" << -1;
    QTest::newRow("MAIN") << 21 << "Output" << -1;
}

// Operates one strip the way a user would and compares the frames in order. Each holds a code, the
// channel and the value: 2 for mute, 3 for PFL and 1 for the fader, with 127 as on and 0 as off.
void PagesWorkspace::stripFrames()
{
    QFETCH(int, channel);
    QFETCH(QString, strip);
    QFETCH(int, partner);
    view->showChannel(channel);
    QToolButton* mute = view->findChild<QToolButton*>(QStringLiteral("toolButton_Mute_") + strip);
    QToolButton* pfl = view->findChild<QToolButton*>(QStringLiteral("toolButton_PFL_") + strip);
    QSlider* fader = view->findChild<QSlider*>(QStringLiteral("horizontalSlider_") + strip);
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(pagetest::muteOn(mute));
    // Two clicks, so that both the on frame and the off frame are seen and the button ends up
    // released.
    QTest::mouseClick(pfl, Qt::LeftButton);
    QTest::mouseClick(pfl, Qt::LeftButton);
    QVERIFY(pagetest::switchOff(pfl));
    fader->setValue(190);
    QCOMPARE(view->findChild<QLabel*>(QStringLiteral("label_%1_Vol").arg(strip))->text(), AllData::faderText(190));
    // For CH3 this expects 2,2,127 then 3,2,127 then 3,2,0 then 1,2,190. CH3 is linked, yet no
    // frame names channel 3: the page sends for the operated channel alone.
    QCOMPARE(payloads(*writes), (QList<QByteArray>{bytes({2, channel, 127}), bytes({3, channel, 127}),
                                                   bytes({3, channel, 0}), bytes({1, channel, 190})}));
    // The partner's record must follow locally, although nothing was sent for it.
    if (partner >= 0) {
        QCOMPARE(AllData::inputData[partner].mute, 127);
        QCOMPARE(AllData::inputData[partner].fader, 190);
    }
}

// An echo tells the page that the tables have changed. The page passes it on to the editors by its
// own signal and redraws its strips from the records, not from the numbers in the echo.
void PagesWorkspace::echoes()
{
    QSignalSpy relayed(view, SIGNAL(setSynchronized_sign(int,int,int)));
    // Before a channel is shown only the editors hear of it.
    QMetaObject::invokeMethod(view, "setSynchronized", Q_ARG(int, 1), Q_ARG(int, 2), Q_ARG(int, 0));
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(child<QSlider>("horizontalSlider_Input")->value(), 50);

    // Only CH5 is chosen, so the output strip shows its default, MAIN. Index 4 below therefore
    // means two channels: input record 4 is CH5 and output record 4 is channel 21.
    view->showChannel(4);
    AllData::inputData[4].fader = 77;
    AllData::outputData[4].fader = 88;
    AllData::inputData[4].mute = 127;
    AllData::outputData[4].pfl = 127;
    AllData::rtaState = 127;
    // The codes are those of fader, mute, PFL and RTA. Channel 9 is on neither strip and the value
    // is 0, so the 77 and 88 expected below can only come from the tables.
    for (int code : {1, 2, 3, 249})
        QMetaObject::invokeMethod(view, "setSynchronized", Q_ARG(int, code), Q_ARG(int, 9), Q_ARG(int, 0));
    // One echo before the channel was shown and four after it. Each is relayed once, whether or
    // not it concerns a strip.
    QCOMPARE(relayed.count(), 5);
    QCOMPARE(relayed.last(), (QList<QVariant>{249, 9, 0}));
    QCOMPARE(child<QSlider>("horizontalSlider_Input")->value(), 77);
    QCOMPARE(child<QSlider>("horizontalSlider_Output")->value(), 88);
    QVERIFY(pagetest::muteOn(child<QWidget>("toolButton_Mute_Input")));
    QVERIFY(pagetest::pflOn(child<QWidget>("toolButton_PFL_Output")));
    QVERIFY(child<QToolButton>("toolButton_RTA")->styleSheet() != QString());
    QCOMPARE(writes->count(), 0);
}

// The meter slot reads the levels of the two channels on the strips. It is first called with no
// channel shown, where the bars must stay at 0.
void PagesWorkspace::meters()
{
    AllData::inputData[13].levelL = 40;
    AllData::inputData[13].levelR = 200;
    AllData::outputData[1].levelL = 50;
    AllData::outputData[1].levelR = 60;
    QMetaObject::invokeMethod(view, "UpdateVumeter");
    QCOMPARE(child<Vumeter2>("vumeter_in_L")->leftLevel(), 0.0);
    // Showing an input and then an output puts ST1 on the input meters and AUX2 on the output
    // meters at the same time.
    view->showChannel(13);
    view->showChannel(18);
    QMetaObject::invokeMethod(view, "UpdateVumeter");
    QCOMPARE(child<Vumeter2>("vumeter_in_L")->leftLevel(), 40.0);
    // The stored level is 200, but the bar stops at 127. The right bar is a meter widget of its
    // own, so its level too is read through leftLevel().
    QCOMPARE(child<Vumeter2>("vumeter_in_R")->leftLevel(), 127.0);
    QCOMPARE(child<Vumeter2>("vumeter_out_L")->leftLevel(), 50.0);
    // AUX2 has one bar.
    QCOMPARE(child<Vumeter2>("vumeter_out_R")->leftLevel(), 0.0);
}

// The main meter is drawn as three bars, one after the other: the first ends at 90, the second
// covers 90 to 120 and the third 120 to 127. A bar below its range rests at its lower end and one
// above it at its upper end. Level 100 thus gives 90, 100, 120, and level 200 fills all three.
void PagesWorkspace::mainMeter_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("bars");
    QTest::newRow("90") << 90 << QList<int>{90, 90, 120};
    QTest::newRow("100") << 100 << QList<int>{90, 100, 120};
    QTest::newRow("127") << 127 << QList<int>{90, 120, 127};
    QTest::newRow("200") << 200 << QList<int>{90, 120, 127};
}

// Left and right get the same level and must show the same three values, so a bar wired to the
// wrong side or in the wrong order fails here.
void PagesWorkspace::mainMeter()
{
    QFETCH(int, level);
    QFETCH(QList<int>, bars);
    view->setMainMeterL(level);
    view->setMainMeterR(level);
    for (int s = 1; s <= 3; ++s) {
        QCOMPARE(view->findChild<QProgressBar*>(QStringLiteral("progressBar_L%1").arg(s))->value(), bars.at(s - 1));
        QCOMPARE(view->findChild<QProgressBar*>(QStringLiteral("progressBar_R%1").arg(s))->value(), bars.at(s - 1));
    }
}

// RTA is a state of the whole desk. Its frames hold just the code 249 and the value, with no
// channel between them.
void PagesWorkspace::rta()
{
    view->showChannel(1);
    QToolButton* b = child<QToolButton>("toolButton_RTA");
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(AllData::rtaState, 127);
    // The look is compared with the other state's look rather than with a fixed style sheet, so
    // the styling can change without breaking the test.
    const QString on = b->styleSheet();
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(AllData::rtaState, 0);
    QVERIFY(b->styleSheet() != on);
    QCOMPARE(payloads(*writes), (QList<QByteArray>{bytes({249, 127}), bytes({249, 0})}));
    QCOMPARE(b->text(), QStringLiteral("RTA"));
}

void PagesWorkspace::eqReset_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("linked CH3") << 2;
    QTest::newRow("FX2") << 16;
    QTest::newRow("AUX1") << 17;
}

// The reset is done locally and sent as one short frame, code 253 with the channel. The page has
// to bring its records to the same state itself: gains at 120, which the chart draws as 0.0.
void PagesWorkspace::eqReset()
{
    QFETCH(int, channel);
    // All the inputs are put off the flat value, not just the linked pair, so that a reset
    // reaching too far can be seen.
    for (InputChannelData& r : AllData::inputData)
        for (int b = 0; b < 5; ++b)
            r.eqGain[b] = 10;
    for (int b = 0; b < 5; ++b)
        AllData::fxData[1].eqGain[b] = 10;
    for (int b = 0; b < 15; ++b)
        AllData::outputData[0].eqGain[b] = 10;
    view->showChannel(channel);
    QTest::mouseClick(child<QToolButton>("toolButton_Reset"), Qt::LeftButton);
    QCOMPARE(payloads(*writes), QList<QByteArray>{bytes({253, channel})});
    // Picks the record of the channel under test: inputs up to 14, the second effects channel for
    // 16, and AUX1 for 17. An output record has 15 gains to check, the others 5.
    const qint32* gain = channel < 15 ? AllData::inputData[channel].eqGain
                                      : channel < 17 ? AllData::fxData[1].eqGain : AllData::outputData[0].eqGain;
    for (int b = 0; b < (channel == 17 ? 15 : 5); ++b)
        QCOMPARE(gain[b], 120);
    // The reset of CH3 also reaches its partner CH4 but must stop there: CH5 keeps its 10.
    // Frequencies are put back along with the gains.
    if (channel == 2) {
        QCOMPARE(AllData::inputData[3].eqGain[4], 120);
        QCOMPARE(AllData::inputData[4].eqGain[0], 10);
        QCOMPARE(AllData::inputData[2].eqFreq[4], 7508);
    }
    // The chart shows the reset curve.
    QCOMPARE(chart()->eqData().gain[0], 0.0f);
}

// A DCA dialog keeps its group's number in the global current channel while the editor behind it
// stays on screen. The reset must act on the page's own channel, or it would be sent for channel
// 38.
void PagesWorkspace::eqResetWhileDcaHeld()
{
    for (int b = 0; b < 15; ++b)
        AllData::outputData[0].eqGain[b] = 10;
    view->showChannel(17);
    DeviceState::currentChannel = 38;
    QTest::mouseClick(child<QToolButton>("toolButton_Reset"), Qt::LeftButton);
    // The editor on screen is reset, and the edited channel is asserted again.
    QCOMPARE(payloads(*writes), QList<QByteArray>{bytes({253, 17})});
    QCOMPARE(AllData::outputData[0].eqGain[14], 120);
    QCOMPARE(DeviceState::currentChannel, 17);
}

// The chart is shared by the editors, so its signals must reach the active one alone. Signals are
// raised by name here, which stands in for dragging a point with the mouse.
void PagesWorkspace::chartRelay()
{
    view->showChannel(5);
    view->showChannel(17);
    // CH6 is still on the input strip. Its value differs from the dragged 300, so a drag that
    // reached the wrong editor would be noticed.
    AllData::inputData[5].hpfFreq = 20;
    GEQ_Param p;
    p.index = Chartview::LowCutPoint;
    p.freq = 300;
    QMetaObject::invokeMethod(chart(), "valueChange", Q_ARG(GEQ_Param, p));
    // The output side is active: AUX1's editor stores and sends it.
    QCOMPARE(AllData::outputData[0].hpfFreq, 300);
    QCOMPARE(AllData::inputData[5].hpfFreq, 20);
    QCOMPARE(payloads(*writes).size(), 1);
    // The code byte is taken from the frame itself, which leaves the second byte, the channel, as
    // what is checked.
    QCOMPARE(payloads(*writes).first().left(2), bytes({int(quint8(payloads(*writes).first().at(0))), 17}));

    // After the input's enter button, the input editor gets the drags.
    QTest::mouseClick(child<QToolButton>("toolButton_Input_enter"), Qt::LeftButton);
    p.index = 1;
    p.freq = 1000;
    p.gain = 3.0f;
    p.q = 2.0f;
    QMetaObject::invokeMethod(chart(), "valueChange", Q_ARG(GEQ_Param, p));
    QCOMPARE(AllData::inputData[5].eqFreq[1], 1000);
    // Chart gains become stored gains in tenths around 120: 3.0 * 10 + 120 = 150.
    QCOMPARE(AllData::inputData[5].eqGain[1], 150);
    QCOMPARE(payloads(*writes).last().at(1), char(5));
    // Selections and resizes reach the editor without sending.
    const int sent = writes->count();
    QMetaObject::invokeMethod(chart(), "selectChang", Q_ARG(int, 2));
    QMetaObject::invokeMethod(chart(), "sizeChange");
    QCOMPARE(writes->count(), sent);
}

// The chart shows the edited channel's curve. A refresh for a different channel must leave it
// alone, even when that channel is on the other strip.
void PagesWorkspace::chartRefreshOnlyForEditedChannel()
{
    // The two gains draw as different values: (150 - 120) / 10 = 3.0 for AUX1 and (60 - 120) / 10
    // = -6.0 for CH5. The chart thus tells whose curve it has.
    AllData::outputData[0].eqGain[0] = 150;
    AllData::inputData[4].eqGain[0] = 60;
    view->showChannel(4);
    view->showChannel(17);
    QCOMPARE(chart()->eqData().gain[0], 3.0f);
    QCOMPARE(chart()->eqData().bandCount, 12);
    // CH5 changes while AUX1 is edited: the chart keeps AUX1's curve.
    AllData::inputData[4].eqGain[0] = 120;
    // CH5's record has just been made flat. If this call went through, the chart would read 0.0
    // instead of AUX1's 3.0.
    view->refreshChannelEq(4);
    QCOMPARE(chart()->eqData().bandCount, 12);
    QCOMPARE(chart()->eqData().gain[0], 3.0f);
    // A drag now stores into AUX1 only.
    GEQ_Param p;
    p.index = 0;
    p.freq = 40;
    p.gain = -2.0f;
    p.q = 1.0f;
    QMetaObject::invokeMethod(chart(), "valueChange", Q_ARG(GEQ_Param, p));
    // -2.0 * 10 + 120 = 100. CH5 must keep the 120 it was given above; had the chart been left
    // bound to CH5, the drag would have gone there.
    QCOMPARE(AllData::outputData[0].eqGain[0], 100);
    QCOMPARE(AllData::inputData[4].eqGain[0], 120);
    // The edited channel's own refresh goes through.
    AllData::outputData[0].eqGain[0] = 170;
    view->refreshChannelEq(17);
    QCOMPARE(chart()->eqData().gain[0], 5.0f);
    // 55 is no channel of the page. Nothing is compared afterwards; the call just has to return.
    view->refreshChannelEq(55);
}

// A partner number comes from the records and may be anything, so the page must check it before
// using it as an index. The values are one past the channels, one negative, one huge, and 13, a
// stereo channel that cannot pair with CH7.
void PagesWorkspace::unboundedPartner()
{
    for (int partner : {99, -3, 1000000, 13}) {
        AllData::inputData[6].linkPartner = partner;
        view->showChannel(6);
        // Showing the channel comes first, so the spy then holds just the four actions below:
        // mute, PFL, fader and reset. Mute and PFL flip from one pass to the next, which is why
        // the frames are counted and not compared.
        writes->clear();
        QTest::mouseClick(child<QToolButton>("toolButton_Mute_Input"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>("toolButton_PFL_Input"), Qt::LeftButton);
        child<QSlider>("horizontalSlider_Input")->setValue(99);
        QTest::mouseClick(child<QToolButton>("toolButton_Reset"), Qt::LeftButton);
        QCOMPARE(payloads(*writes).size(), 4);
        QCOMPARE(AllData::inputData[6].fader, 99);
        // Puts the record back so that the next showChannel moves the slider to 50. Without this
        // it would already stand at 99, and setting 99 again would send no fader frame.
        AllData::inputData[6].fader = 50;
    }
}

// A language change refills the lists and captions but must keep the selection. It is tried first
// without a catalogue and then with the English one.
void PagesWorkspace::languageChange()
{
    view->showChannel(19);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(view, &change);
    // Still 17 and not 34: the list is emptied before it is filled again, and the chosen entry is
    // put back afterwards.
    QCOMPARE(child<QComboBox>("comboBox_INCH")->count(), 17);
    QCOMPARE(child<QComboBox>("comboBox_INCH")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>("comboBox_OUTCH")->currentIndex(), 3);
    QCOMPARE(child<QLabel>("label_title")->text(), QStringLiteral("AUX3/4"));
    QCOMPARE(child<QToolButton>("toolButton_Reset")->text(), QStringLiteral("重置"));
    QCOMPARE(child<QToolButton>("toolButton_RTA")->text(), QStringLiteral("RTA"));

    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/en.qm")));
    QCoreApplication::installTranslator(&english);
    // Installing a translator only posts the change to the windows. Delivering it here makes the
    // new captions readable at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(child<QComboBox>("comboBox_INCH")->itemText(0), QStringLiteral("CH1"));
    QCOMPARE(child<QComboBox>("comboBox_OUTCH")->itemText(0), QStringLiteral("Main"));
    QCOMPARE(child<QComboBox>("comboBox_OUTCH")->currentIndex(), 3);
    QCOMPARE(child<QToolButton>("toolButton_Reset")->text(), QStringLiteral("RESET"));
    QCOMPARE(child<QToolButton>("toolButton_PFL_Output")->text(), QStringLiteral("PFL"));
    // A title set after the change must be translated too, not only the ones that were on screen
    // when the language changed.
    view->showChannel(15);
    QCOMPARE(child<QLabel>("label_title")->text(), QStringLiteral("Fx1"));
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(writes->count(), 0);
}

// The pages loaded earlier but not on screen leave the chart alone; the title
// and the mono page's phase caption follow the language.
void PagesWorkspace::languageChangeFollowsTheScreen()
{
    // The EQ switch of CH1 and AUX1 differs from that of FX1. If an editor off screen redrew the
    // chart during the language change, the plot would not stay the same.
    AllData::inputData[0].eqSwitch = 0;
    AllData::inputData[0].phase = 0;
    AllData::outputData[0].eqSwitch = 0;
    AllData::fxData[0].eqSwitch = 127;
    // Loads three editors one after the other and leaves FX1's on screen. The other two still hold
    // their channels and also receive the language change.
    view->showChannel(0);
    view->showChannel(17);
    view->showChannel(15);
    QCOMPARE(currentEditor(), static_cast<QWidget*>(view->findChild<EFF_View*>()));
    // The plot alone: the chart's own buttons are captioned in the language.
    const auto plot = [this] {
        QImage image(chart()->size(), QImage::Format_ARGB32);
        // A new image holds undefined pixels. Filling it first makes two renderings comparable
        // wherever the chart does not paint.
        image.fill(Qt::black);
        // Without the flag for drawing children, the buttons lying on the chart stay out of the
        // picture.
        chart()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    };
    const QImage before = plot();
    QToolButton* phase = view->findChild<InputView*>()->findChild<QToolButton*>(QStringLiteral("toolButton_Phase"));
    QLabel* title = child<QLabel>("label_title");
    QCOMPARE(phase->text(), QStringLiteral("正相"));
    QCOMPARE(title->text(), QStringLiteral("效果通道1"));
    DeviceState::currentChannel = 40; // a DCA group's dialog holds it

    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/en.qm")));
    QCoreApplication::installTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(plot(), before);
    QCOMPARE(title->text(), QStringLiteral("Fx1"));
    // The caption is looked up in the catalogue itself, and the next check makes sure that the
    // catalogue does translate it; otherwise equal texts would prove nothing.
    QCOMPARE(phase->text(), QLabel::tr("正相"));
    QVERIFY(phase->text() != QStringLiteral("正相"));

    QCoreApplication::removeTranslator(&english);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(plot(), before);
    QCOMPARE(title->text(), QStringLiteral("效果通道1"));
    QCOMPARE(phase->text(), QStringLiteral("正相"));
    // Reloading captions must not claim the global back from the dialog, as a normal showChannel
    // would.
    QCOMPARE(DeviceState::currentChannel, 40);
    QCOMPARE(writes->count(), 0);
}

namespace {

// Every caption, value and look under root, keyed by the widget's path, with
// group titles, list entries and window titles; windows under root too.
QMap<QString, QString> captions(const QWidget* root)
{
    QMap<QString, QString> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QString path;
        // Walks up to the root and puts each ancestor's name in front, leaving out the root
        // itself. Two windows built alike therefore give the same keys and can be compared entry
        // by entry.
        for (const QObject* o = w; o && o != root; o = o->parent())
            path = o->objectName() + QLatin1Char('/') + path;
        QString s = w->windowTitle();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            s += QLatin1Char('|') + g->title();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                s += QLatin1Char('|') + c->itemText(i);
        out.insert(path, s);
    }
    const auto states = widgetsnapshot::take(root);
    // The prefix keeps the snapshot's keys apart from the widget paths in the same map.
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        out[QStringLiteral("state:") + it.key()] += it.value();
    return out;
}

// Focus order of what takes focus, and of the editors themselves.
QStringList focusOrder(QWidget* window)
{
    QStringList out;
    QWidget* w = window;
    do {
        if (w->focusPolicy() != Qt::NoFocus || qobject_cast<InputView*>(w) || qobject_cast<OutputView*>(w)
            || qobject_cast<EFF_View*>(w) || qobject_cast<MainOutputView*>(w) || qobject_cast<StereoView*>(w)
            || qobject_cast<DigitalView*>(w))
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != window);
    return out;
}

// Does what currentEditor() does for the page of init(), but for any page, and returns the layout
// itself.
QStackedLayout* editorStack(QWidget* page)
{
    return static_cast<QStackedLayout*>(page->findChild<QWidget*>(QStringLiteral("widget_control"))->layout());
}

// The editors' classes in stack order.
const QStringList kStackOrder = {QStringLiteral("InputView"), QStringLiteral("StereoView"),
                                 QStringLiteral("DigitalView"), QStringLiteral("EFF_View"),
                                 QStringLiteral("MainOutputView"), QStringLiteral("OutputView")};

// Gives the editor expected for a channel: 0 to 11 mono inputs, 12 digital, 13 and 14 stereo, 15
// and 16 effects, 17 to 20 AUX, 21 main. The number chosen is a place in the stack order, where
// MAIN at 4 comes before AUX at 5 although its channel number is higher.
QString editorClassOf(int channel)
{
    const int k = channel < 12 ? 0 : channel == 12 ? 2 : channel <= 14 ? 1 : channel <= 16 ? 3 : channel <= 20 ? 5 : 4;
    return kStackOrder.at(k);
}

QStringList stackedClasses(QStackedLayout* stack)
{
    QStringList out;
    for (int i = 0; i < stack->count(); ++i)
        out << QString::fromLatin1(stack->widget(i)->metaObject()->className());
    return out;
}

// A page in a window, with a button built after it.
QWidget* pageWindow(MainView** page)
{
    // The caller owns the window, and the page and the button go with it. No editors are built
    // here.
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    *page = new MainView(window);
    layout->addWidget(*page);
    // Qt puts a new widget at the end of its window's focus chain. Editors built after this button
    // would come behind it unless the page moves them, which is what the tests look for.
    auto* later = new QPushButton(QStringLiteral("later"), window);
    later->setObjectName(QStringLiteral("builtAfterThePage"));
    layout->addWidget(later);
    return window;
}

} // namespace

void PagesWorkspace::editorsBuiltLaterAsAtStart_data()
{
    QTest::addColumn<QString>("catalogue");
    // Late editors built while the catalogue's language change is still posted.
    QTest::addColumn<bool>("changePending");
    // Channels shown on both pages; on the late one while its editors are
    // built later, each editor built alone when asked for.
    QTest::addColumn<QList<int>>("asked");
    const QString en = QStringLiteral(":/translations/en.qm");
    QTest::newRow("no catalogue") << QString() << false << QList<int>();
    QTest::newRow("english") << en << false << QList<int>();
    QTest::newRow("chinese") << QStringLiteral(":/translations/ch.qm") << false << QList<int>();
    QTest::newRow("english, change still posted") << en << true << QList<int>();
    QTest::newRow("english, AUX1 and FX1 asked for") << en << false << QList<int>{17, 15};
    QTest::newRow("english, change still posted, MAIN and ST1 asked for") << en << true << QList<int>{21, 13};
    QTest::newRow("chinese, digital asked for") << QStringLiteral(":/translations/ch.qm") << false << QList<int>{12};
}

// Editors built after a catalogue was installed show what editors built with
// the page, before it, show after the language change (the copy dialog has
// no language handler and keeps its form's captions), and sit in the same
// place of the focus chain, ahead of what was built after the page.
void PagesWorkspace::editorsBuiltLaterAsAtStart()
{
    QFETCH(QString, catalogue);
    QFETCH(bool, changePending);
    QFETCH(QList<int>, asked);
    // Builds one window in either of two ways. The early one has its editors before the button and
    // the catalogue; the late one gets them after both. They should end in the same state, so that
    // their captions and focus chains can be compared.
    const auto build = [changePending, asked](bool early, QTranslator* translator, const QString& file) {
        auto* window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        auto* page = new MainView(window);
        layout->addWidget(page);
        if (early)
            page->buildEditors();
        auto* later = new QPushButton(QStringLiteral("later"), window);
        later->setObjectName(QStringLiteral("builtAfterThePage"));
        layout->addWidget(later);
        if (!file.isEmpty()) {
            if (!translator->load(file))
                return static_cast<QWidget*>(nullptr);
            QCoreApplication::installTranslator(translator);
        }
        // When the change is to stay pending, it is left in the queue here. The late editors are
        // then built with the catalogue already installed and receive the change afterwards as
        // well.
        if (early || !changePending)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        if (early || asked.isEmpty()) {
            page->buildEditors();
        } else {
            // The late build is scheduled first, because without it showChannel would build all
            // six editors at once instead of the one asked for.
            page->buildEditorsLater();
            for (int channel : asked)
                page->showChannel(channel);
            if (!QTest::qWaitFor([page] { return editorStack(page)->count() == 6; }))
                return static_cast<QWidget*>(nullptr);
        }
        // Delivers whatever change is still queued, so nothing is left waiting when the captions
        // are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // The early page shows the same channels at the end, which leaves both windows on the same
        // channel when they are compared.
        if (early)
            for (int channel : asked)
                page->showChannel(channel);
        return window;
    };
    Catalogue first;
    QScopedPointer<QWidget> early(build(true, &first, catalogue));
    QVERIFY(early);
    // Read while the catalogue is still installed; removing it below would turn this window's
    // captions back.
    const QMap<QString, QString> expected = captions(early.data());
    const QStringList expectedFocus = focusOrder(early.data());
    QCoreApplication::removeTranslator(&first);
    // Also gets rid of the change posted by the removal, so the second window starts without a
    // catalogue and without leftovers from the first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);

    Catalogue second;
    QScopedPointer<QWidget> late(build(false, &second, catalogue));
    QVERIFY(late);
    const QMap<QString, QString> shown = captions(late.data());
    QCOMPARE(shown.size(), expected.size());
    // The key is put on both sides, so a failing comparison names the widget and not just two
    // captions.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(qPrintable(it.key() + QLatin1String(" = ") + shown.value(it.key())),
                 qPrintable(it.key() + QLatin1String(" = ") + it.value()));
    QCOMPARE(focusOrder(late.data()), expectedFocus);
    QCOMPARE(expectedFocus.last(), QStringLiteral("QPushButton:builtAfterThePage"));
    // A translator applies to the whole application. Taking it out here keeps later tests on the
    // source captions.
    QCoreApplication::removeTranslator(&second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// The editor asked for is there at once, and the stack keeps its order.
void PagesWorkspace::editorAskedForFirst()
{
    QStackedLayout* stack = static_cast<QStackedLayout*>(child<QWidget>("widget_control")->layout());
    // No late build has been asked for, so this builds all six editors at once and then shows the
    // last of them.
    view->showChannel(17);
    QCOMPARE(currentEditor(), static_cast<QWidget*>(view->findChild<OutputView*>()));
    QCOMPARE(stack->count(), 6);
    QCOMPARE(stack->widget(0), static_cast<QWidget*>(view->findChild<InputView*>()));
    QCOMPARE(stack->widget(5), static_cast<QWidget*>(view->findChild<OutputView*>()));
    // Building again must add nothing, since the editors are already in the stack.
    view->buildEditors();
    QCOMPARE(stack->count(), 6);
    view->showChannel(13);
    QCOMPARE(currentEditor(), static_cast<QWidget*>(view->findChild<StereoView*>()));
    QCOMPARE(writes->count(), 0);
}

// While the window is busy the editors built later wait; idle, they go on.
void PagesWorkspace::editorsWaitWhileBusy()
{
    QStackedLayout* stack = static_cast<QStackedLayout*>(child<QWidget>("widget_control")->layout());
    view->setBusy(true);
    view->buildEditorsLater();
    // One editor is built per turn, so 20 turns would be more than enough for all six if being
    // busy did not hold them back.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(stack->count(), 0);
    view->setBusy(false);
    QTRY_COMPARE(stack->count(), 6);
    // Idle before any build was asked for starts none.
    QScopedPointer<MainView> other(new MainView);
    QStackedLayout* otherStack = static_cast<QStackedLayout*>(
        other->findChild<QWidget*>(QStringLiteral("widget_control"))->layout());
    // Going idle resumes a build that was waiting. Here none was scheduled, so the stack must stay
    // empty.
    other->setBusy(true);
    other->setBusy(false);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(otherStack->count(), 0);
}

void PagesWorkspace::editorsAskedForDuringTheLateBuild_data()
{
    // Channels asked for one after the other, no event handled in between.
    QTest::addColumn<QList<int>>("asked");
    QTest::newRow("AUX1") << QList<int>{17};
    QTest::newRow("MAIN, then AUX2") << QList<int>{21, 18};
    QTest::newRow("AUX3/4, MAIN, FX2, digital") << QList<int>{19, 21, 16, 12};
    QTest::newRow("ST1, then CH5") << QList<int>{13, 4};
}

// During the late build each editor asked for is built alone, at once, in
// the stack among those built in stack order; once the others have followed,
// the stack's order and indices and the focus chain are those of a page whose
// editors were built in stack order.
void PagesWorkspace::editorsAskedForDuringTheLateBuild()
{
    QFETCH(QList<int>, asked);
    // Shown the same channels with no late build, its editors come in stack order.
    MainView* inOrder = nullptr;
    QScopedPointer<QWidget> expected(pageWindow(&inOrder));
    for (int channel : asked)
        inOrder->showChannel(channel);
    // The reference page. showChannel has already built its editors in stack order, because no
    // late build was scheduled for it.
    inOrder->buildEditors();
    MainView* page = nullptr;
    QScopedPointer<QWidget> window(pageWindow(&page));
    QSignalSpy sent(page, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QStackedLayout* stack = editorStack(page);

    page->buildEditorsLater();
    QStringList wanted;
    // No events run inside this loop, so the stack holds exactly the editors asked for so far.
    // With channels 19 and then 21, the second pass finds MainOutputView ahead of OutputView
    // although it was built later.
    for (int channel : asked) {
        page->showChannel(channel);
        // Two channels may share an editor class, and such an editor is stacked once.
        if (!wanted.contains(editorClassOf(channel)))
            wanted << editorClassOf(channel);
        QCOMPARE(QString::fromLatin1(stack->currentWidget()->metaObject()->className()), editorClassOf(channel));
        QStringList inStackOrder = wanted;
        std::sort(inStackOrder.begin(), inStackOrder.end(),
                  [](const QString& a, const QString& b) { return kStackOrder.indexOf(a) < kStackOrder.indexOf(b); });
        QCOMPARE(stackedClasses(stack), inStackOrder);
    }
    QTRY_COMPARE(stack->count(), 6);
    QCOMPARE(stackedClasses(stack), kStackOrder);
    // The remaining editors are inserted before and after the current one, which shifts its index.
    // The editor on screen must nevertheless stay the one last asked for.
    QCOMPARE(QString::fromLatin1(stack->currentWidget()->metaObject()->className()), editorClassOf(asked.last()));
    QCOMPARE(focusOrder(window.data()), focusOrder(expected.data()));
    QCOMPARE(focusOrder(window.data()).last(), QStringLiteral("QPushButton:builtAfterThePage"));
    // Stacked one above the other as well.
    const auto zOrder = [](MainView* p) {
        QStringList out;
        // Qt keeps sibling widgets in painting order in children(), so this lists the editors from
        // the lowest to the topmost.
        for (const QObject* o : p->findChild<QWidget*>(QStringLiteral("widget_control"))->children())
            if (o->isWidgetType())
                out << QString::fromLatin1(o->metaObject()->className());
        return out;
    };
    QCOMPARE(zOrder(page), zOrder(inOrder));
    // Goes through all the channels on both pages, which would show a stack index that was fixed
    // before the late editors shifted the others.
    for (int channel = 0; channel <= AllData::MainChannel; ++channel) {
        page->showChannel(channel);
        inOrder->showChannel(channel);
        QCOMPARE(stack->currentIndex(), editorStack(inOrder)->currentIndex());
    }
    QCOMPARE(sent.count(), 0);
}

// While busy, an editor asked for is built all the same, alone; the others
// wait for idle.
void PagesWorkspace::editorAskedForWhileBusy()
{
    QStackedLayout* stack = editorStack(view);
    view->setBusy(true);
    view->buildEditorsLater();
    view->showChannel(17);
    QCOMPARE(stackedClasses(stack), QStringList{QStringLiteral("OutputView")});
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(stack->count(), 1);
    view->showChannel(21);
    QCOMPARE(stackedClasses(stack), (QStringList{QStringLiteral("MainOutputView"), QStringLiteral("OutputView")}));
    QCOMPARE(currentEditor(), static_cast<QWidget*>(view->findChild<MainOutputView*>()));
    view->setBusy(false);
    QTRY_COMPARE(stack->count(), 6);
    QCOMPARE(stackedClasses(stack), kStackOrder);
    // MainOutputView was at index 0 when only two editors existed. The four built since went in
    // ahead of it, so it is at 4 now and still on screen.
    QCOMPARE(stack->currentIndex(), 4);
    QCOMPARE(writes->count(), 0);
}

// Editors built alone, before those ahead of them in the stack, send through
// the page and follow the console's echoes and effect changes.
void PagesWorkspace::editorsBuiltAloneAreConnected()
{
    // The phase starts at 0, so the click below must send 127, and preset 1 gives the effects page
    // a known first caption.
    AllData::outputData[0].phase = 0;
    AllData::fxData[0].presetNumber = 1;
    view->buildEditorsLater();
    view->showChannel(17);
    // One editor in the stack means that it was built alone, which is the case whose connections
    // are being tested.
    QCOMPARE(editorStack(view)->count(), 1);
    QToolButton* phase = view->findChild<OutputView*>()->findChild<QToolButton*>(QStringLiteral("toolButton_Phase"));
    QVERIFY(phase);
    phase->click();
    QCOMPARE(payloads(*writes), QList<QByteArray>{bytes({24, 17, 127})});
    QCOMPARE(phase->text(), QStringLiteral("反相"));
    // The record is changed before the echo arrives, as the button takes its caption from the
    // table.
    AllData::outputData[0].phase = 0;
    QVERIFY(QMetaObject::invokeMethod(view, "setSynchronized", Q_ARG(int, 24), Q_ARG(int, 17), Q_ARG(int, 0)));
    QCOMPARE(phase->text(), QStringLiteral("正相"));

    view->showChannel(15);
    QCOMPARE(editorStack(view)->count(), 2);
    QToolButton* preset = view->findChild<EFF_View*>()->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"));
    QCOMPARE(preset->text(), QStringLiteral("房间 1"));
    AllData::fxData[0].presetNumber = 25;
    emit view->FxModechange();
    // Preset numbers above 20 are user presets here, counted from 21: 25 - 20 = 5.
    QCOMPARE(preset->text(), QStringLiteral("用户 - 5"));
    // The one frame is from the phase click; the echo and the preset change added none.
    QCOMPARE(writes->count(), 1);
}

// ----------------------------------------------------------- the window ----

namespace {

// A main window brought to its online state without a console, for the tests that go through
// navigation or console messages. The settings directory is declared before the window pointer and
// so exists first; the destructor deletes the window while the directory is still there.
struct Window
{
    Window() : settings(1)
    {
        window = new MainWindow;
        MainWindowProbe(window).enter(MainWindow::LinkStep::Online);
    }
    ~Window() { delete window; }
    template <typename T> T* find() { return window->findChild<T*>(); }
    // The overview and the workspace are pages of one stacked layout in their common parent, so
    // its current widget tells which of them is showing.
    QWidget* current() { return window->workspace()->parentWidget()->layout() ? static_cast<QStackedLayout*>(
        window->workspace()->parentWidget()->layout())->currentWidget() : nullptr; }
    e2e::SettingsDir settings;
    MainWindow* window;
};

} // namespace

void PagesWorkspace::windowOpensOnOverview()
{
    Window w;
    QCOMPARE(w.current(), static_cast<QWidget*>(w.find<M_SelectView>()));
    QCOMPARE(w.find<M_SelectView>()->shownOutput(), 21);
}

// The operator asks for AUX1 as soon as the window has built its workspace
// behind the first paint: that editor alone is built for it. Once the others
// have followed, the workspace's stack and the window's focus chain are those
// of a window whose editors were built in stack order.
void PagesWorkspace::editorAskedForRightAfterThePaint()
{
    e2e::SettingsDir settings(1);
    QVERIFY(settings.isValid());
    MainWindow inOrder;
    MainWindowProbe(&inOrder).enter(MainWindow::LinkStep::Online);
    // The reference window: all the editors are built in stack order before AUX1 is opened and
    // before the window is shown.
    inOrder.workspace()->buildEditors();
    QTest::mouseClick(inOrder.findChild<M_SelectView*>()->enterButton(17), Qt::LeftButton);

    MainWindow window;
    MainWindowProbe(&window).enter(MainWindow::LinkStep::Online);
    M_SelectView* overview = window.findChild<M_SelectView*>();
    // The workspace is built in a turn of the event loop of its own; the
    // click comes in the next one.
    struct Asker : QObject
    {
        std::function<void()> ask;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // A child arriving in the overview's parent marks the turn in which the workspace is
            // built. The event comes while that child is still being constructed, so the click
            // waits for a zero timer.
            if (event->type() == QEvent::ChildAdded && ask) {
                QTimer::singleShot(0, this, ask);
                // Cleared after the first child, so the click is made once. The timer holds its
                // own copy of the function.
                ask = nullptr;
            }
            return false;
        }
    } asker;
    QStringList builtThen;
    bool asked = false;
    asker.ask = [&] {
        QTest::mouseClick(overview->enterButton(17), Qt::LeftButton);
        // Read in the same turn as the click, before the event loop can build another editor.
        builtThen = stackedClasses(editorStack(window.workspace()));
        asked = true;
    };
    overview->parentWidget()->installEventFilter(&asker);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The click hangs on the first paint and on a timer, so the test waits for the flag instead of
    // assuming a number of turns.
    QTRY_VERIFY(asked);
    overview->parentWidget()->removeEventFilter(&asker);
    QCOMPARE(builtThen, QStringList{QStringLiteral("OutputView")});
    MainView* workspace = window.workspace();
    QCOMPARE(workspace->activeChannel(), 17);
    QStackedLayout* stack = editorStack(workspace);
    QTRY_COMPARE(stack->count(), 6);
    QCOMPARE(stackedClasses(stack), kStackOrder);
    QCOMPARE(stack->currentIndex(), editorStack(inOrder.workspace())->currentIndex());
    QCOMPARE(focusOrder(&window), focusOrder(&inOrder));
    // Built behind the paint, the workspace shows what one built before the
    // window was on screen shows.
    inOrder.show();
    // Both windows must be on screen before they are grabbed, so that they are laid out alike when
    // compared pixel by pixel.
    QVERIFY(QTest::qWaitForWindowExposed(&inOrder));
    QCOMPARE(workspace->grab().toImage(), inOrder.workspace()->grab().toImage());
}

// Goes from the overview into a channel, back by the home button, and then in again by the level
// strip.
void PagesWorkspace::navigation()
{
    Window w;
    M_SelectView* overview = w.find<M_SelectView>();
    MainView* workspace = w.window->workspace();
    QTest::mouseClick(overview->enterButton(13), Qt::LeftButton);
    QCOMPARE(w.current(), static_cast<QWidget*>(workspace));
    QCOMPARE(workspace->activeChannel(), 13);
    QCOMPARE(workspace->findChild<QLabel*>(QStringLiteral("label_title"))->text(), QStringLiteral("立体声通道1"));
    QTest::mouseClick(workspace->findChild<QPushButton*>(QStringLiteral("pushButton_home")), Qt::LeftButton);
    QCOMPARE(w.current(), static_cast<QWidget*>(overview));
    // A press on a meter of the level strip opens that channel.
    Vondal_TitelAllLevel* strip = w.find<Vondal_TitelAllLevel>();
    // The strip reacts to the press itself, with no release needed. AUX meters count from 0, so
    // meter 1 is AUX2, channel 17 + 1 = 18.
    QTest::mousePress(strip->auxMeter(1), Qt::LeftButton);
    QCOMPARE(w.current(), static_cast<QWidget*>(workspace));
    QCOMPARE(workspace->activeChannel(), 18);
    QCOMPARE(DeviceState::currentChannel, 18);
}

void PagesWorkspace::consoleEqResetKeepsChart()
{
    Window w;
    MainView* workspace = w.window->workspace();
    Chartview* eq = workspace->findChild<Chartview*>(QStringLiteral("widget_EQ_View"));
    // Set before the channel is opened, because the chart takes its curve from the record then:
    // 150 draws as 3.0.
    AllData::outputData[0].eqGain[0] = 150;
    AllData::inputData[4].eqGain[0] = 60;
    QTest::mouseClick(w.find<M_SelectView>()->enterButton(17), Qt::LeftButton);
    QCOMPARE(eq->eqData().gain[0], 3.0f);
    // The console resets CH5 while AUX1 is edited.
    QVERIFY(e2e::dispatch(w.window, bytes({253, 4})));
    QCOMPARE(AllData::inputData[4].eqGain[0], 120);
    // CH5's record was reset to 120, but the chart still has AUX1's 3.0 and not the 0.0 of a flat
    // curve.
    QCOMPARE(eq->eqData().gain[0], 3.0f);
    QCOMPARE(eq->eqData().bandCount, 12);
    // Its own reset redraws it.
    QVERIFY(e2e::dispatch(w.window, bytes({253, 17})));
    QCOMPARE(eq->eqData().gain[0], 0.0f);
}

void PagesWorkspace::reloadWithDcaHeld_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("fader");
    QTest::addColumn<int>("gain");
    // A scene recall: the state block with a dump that zeroes the records.
    QByteArray recall = bytes({243, 1, 5});
    recall.append(QByteArray(AllData::StateDumpSizeExtra, '\0'));
    QTest::newRow("scene recall") << recall << 0 << 0;
    // The console's copy report of CH1 onto CH2 (the fader is the target's own).
    QTest::newRow("console copy") << bytes({246, 0, 1}) << 200 << 33;
}

// A console message can replace records while a DCA dialog is open over the workspace. The page
// has to reload the channel it is showing, here CH2, and not look for the channel in the global,
// which holds the group.
void PagesWorkspace::reloadWithDcaHeld()
{
    QFETCH(QByteArray, message);
    QFETCH(int, fader);
    QFETCH(int, gain);
    Window w;
    MainView* workspace = w.window->workspace();
    QTest::mouseClick(w.find<M_SelectView>()->enterButton(1), Qt::LeftButton);
    QCOMPARE(workspace->findChild<QSlider*>(QStringLiteral("horizontalSlider_Input"))->value(), AllData::inputData[1].fader);
    // The overview's DCA2 button opens the group's dialog, which holds the group.
    QVERIFY(QMetaObject::invokeMethod(w.window, "enterInterface", Q_ARG(int, 38)));
    QVERIFY(w.find<DCA>()->isVisible());
    QCOMPARE(DeviceState::currentChannel, 38);
    // The widgets do not know of these two values yet. After the copy, CH2 must show gain 33 from
    // CH1 and keep its own fader at 200; after the recall both are 0.
    AllData::inputData[1].fader = 200;
    AllData::inputData[0].gain = 33;
    PromptRecorder prompts;
    QVERIFY(e2e::dispatch(w.window, message));
    QCOMPARE(AllData::inputData[1].fader, fader);
    QCOMPARE(AllData::inputData[1].gain, gain);
    // The editor on screen shows the new state, the dialog keeps its group.
    QCOMPARE(workspace->findChild<QSlider*>(QStringLiteral("horizontalSlider_Input"))->value(), fader);
    QCOMPARE(workspace->findChild<InputView*>()->findChild<QSlider*>(QStringLiteral("horizontalSlider_Gain"))->value(), gain);
    QCOMPARE(DeviceState::currentChannel, 38);
    QVERIFY(w.find<DCA>()->isVisible());
    w.find<DCA>()->hide();
}

// The console reports FX1's effect section, now user mode 5 (as after a store to
// slot 25): the effects page on screen renames its preset with the new blocks.
void PagesWorkspace::consoleEffectSectionRenamesPreset()
{
    Window w;
    MainView* workspace = w.window->workspace();
    AllData::fxData[0].presetNumber = 1;
    QTest::mouseClick(w.find<M_SelectView>()->enterButton(15), Qt::LeftButton);
    EFF_View* page = workspace->findChild<EFF_View*>();
    QToolButton* preset = page->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"));
    QCOMPARE(preset->text(), QStringLiteral("房间 1"));
    QByteArray section = bytes({242, 0xA0, 15, 0});
    // The section is all zeros except for two bytes: the first is the preset number and the fifth
    // the reverb program, each checked below on the record or the page.
    QByteArray body(AllData::FxSectionSize, '\0');
    body[0] = char(25);
    body[4] = char(4); // the reverb block's program
    section.append(body);
    QVERIFY(e2e::dispatch(w.window, section));
    QCOMPARE(int(AllData::fxData[0].presetNumber), 25);
    QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("comboBox_Reverb"))->currentIndex(), 4);
    QCOMPARE(preset->text(), QStringLiteral("用户 - 5"));
}

void PagesWorkspace::linkedPairEchoes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("value");
    // Four codes for each side of the pair make eight rows, so the echo is tested in both
    // directions of the link.
    for (int ch : {2, 3}) {
        const QByteArray side = ch == 2 ? "CH3" : "CH4";
        QTest::addRow("mute on %s", side.constData()) << 2 << ch << 127;
        QTest::addRow("pfl on %s", side.constData()) << 3 << ch << 127;
        QTest::addRow("48V on %s", side.constData()) << 22 << ch << 127;
        QTest::addRow("fader of %s", side.constData()) << 1 << ch << 190;
    }
}

// A console echo for one input of a linked pair: the dispatcher stores both
// records, and the partner's widgets follow on the overview and on the workspace
// showing the partner.
void PagesWorkspace::linkedPairEchoes()
{
    QFETCH(int, code);
    QFETCH(int, channel);
    QFETCH(int, value);
    Window w;
    // Runs again now that the window is built and online, so the test starts from the known pair
    // and from cleared states whatever happened on the way. Phantom power is not among the states
    // cleared there, hence the loop after it.
    resetTables();
    for (InputChannelData& r : AllData::inputData)
        r.phantom = 0;
    const int partner = channel == 2 ? 3 : 2;
    M_SelectView* overview = w.find<M_SelectView>();
    MainView* workspace = w.window->workspace();
    // The tables were reset behind the overview, whose widgets are brought in line before the echo
    // is sent.
    overview->refreshAll();
    // Opens the partner and not the channel that the echo will name. The workspace must therefore
    // follow a message that does not mention the channel it shows.
    QTest::mouseClick(overview->enterButton(partner), Qt::LeftButton);
    QCOMPARE(workspace->activeChannel(), partner);
    // Window, overview and workspace each have a send signal of their own. All three are watched
    // from here on, after the setup, so that a frame sent back from any of them is counted.
    QSignalSpy writes(w.window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QSignalSpy overviewWrites(overview, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QSignalSpy workspaceWrites(workspace, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));

    QVERIFY(e2e::dispatch(w.window, bytes({code, channel, value})));

    for (int ch : {channel, partner}) {
        switch (code) {
        case 2: QCOMPARE(AllData::inputData[ch].mute, value); break;
        case 3: QCOMPARE(AllData::inputData[ch].pfl, value); break;
        case 22: QCOMPARE(AllData::inputData[ch].phantom, value); break;
        default: QCOMPARE(AllData::inputData[ch].fader, value); break;
        }
    }
    InputView* editor = workspace->findChild<InputView*>();
    const auto strip = [workspace](const char* name) {
        return workspace->findChild<QToolButton*>(QLatin1String(name));
    };
    // Both channels must show the new state on the overview, which has widgets for each of them.
    // The label in the failure text tells which side was left behind.
    for (int ch : {channel, partner}) {
        const QByteArray which = ch == partner ? "partner" : "echoed";
        switch (code) {
        case 2: QVERIFY2(pagetest::muteOn(overview->muteButton(ch)), which); break;
        case 3: QVERIFY2(pagetest::pflOn(overview->pflButton(ch)), which); break;
        case 22: QVERIFY2(pagetest::phantomOn(overview->phantomButton(ch)), which); break;
        default:
            QCOMPARE(overview->faderSlider(ch)->value(), value);
            QCOMPARE(overview->faderLabel(ch)->text(), AllData::faderText(value));
            break;
        }
    }
    // The workspace shows just the partner. Mute, PFL and fader are on its input strip, while
    // phantom power has its button in the mono editor.
    switch (code) {
    case 2: QVERIFY(pagetest::muteOn(strip("toolButton_Mute_Input"))); break;
    case 3: QVERIFY(pagetest::pflOn(strip("toolButton_PFL_Input"))); break;
    case 22:
        QVERIFY(pagetest::phantomOn(editor->findChild<QToolButton*>(QStringLiteral("toolButton_48V"))));
        break;
    default:
        QCOMPARE(workspace->findChild<QSlider*>(QStringLiteral("horizontalSlider_Input"))->value(), value);
        break;
    }
    // Following an echo sends nothing back.
    QCOMPARE(writes.count() + overviewWrites.count() + workspaceWrites.count(), 0);
}

QTEST_MAIN(PagesWorkspace)
#include "tst_pages_workspace.moc"
