// The all-channels overview: operator actions against the frames they send,
// stereo-link mirroring, the DCA strips, the output selector, refreshes,
// console echoes and the meters.

#include "alldata.h"
#include "m_selectview.h"
#include "pagetestsupport.h"
#include "promptrecorder.h"
#include "vumeter2.h"

#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QScreen>
#include <QProgressBar>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

using pagetest::PaintCounter;
using pagetest::onScreen;
using pagetest::bytes;
using pagetest::payloads;

// Operates an M_SelectView through its own widgets and compares three things: the AllData tables,
// the look of the widgets, and the byte frames emitted by CommunicationWrite. init() builds a page
// over known tables with inputs 2 and 3 linked, and each test then clicks, moves sliders, or
// changes the tables and calls a refresh. Channels 0 to 14 index inputData, 15 and 16 fxData, 17
// to 21 outputData, and 37 to 42 dcaData, each counted from its group's first number. Frames start
// with a code and a channel, and setSynchronized() takes the same codes for echoes coming back.
class PagesOverview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void formShowsTheDefaults();
    void linkedSwitches_data();
    void linkedSwitches();
    void phantom_data();
    void phantom();
    void faderMirrorsPartner();
    void panNotMirrored();
    void assignButtons_data();
    void assignButtons();
    void dcaStrips();
    void outputSelector();
    void refreshAllSendsNothing();
    void linkFrames_data();
    void linkFrames();
    void echoes_data();
    void echoes();
    void meters();
    void metersOverStillBackground();
    void mainMeter_data();
    void mainMeter();
    void mainMeterPainted();
    void unboundedPartner_data();
    void unboundedPartner();
    void enterButtons();
    void languageChange();

private:
    // Looks a widget up by object name below the page. It gives null when the name or the type
    // does not match, and callers use the result unchecked.
    template <typename T> T* child(const char* name) { return page->findChild<T*>(QLatin1String(name)); }

    M_SelectView* page = nullptr;
    // Holds every frame sent since init() and is never cleared, so the expected lists in the tests
    // are the full history in sending order.
    QSignalSpy* writes = nullptr;
};

// Sets up a known start: link mode 0, inputs 2 and 3 naming each other as partners, switches off
// and input faders at 50. The tables must be ready before refreshAll() copies them into the
// widgets, and the spy is attached last so that it sees only what the test itself causes.
void PagesOverview::init()
{
    AllData::loadDefaults();
    AllData::linkMode = 0;
    AllData::inputData[2].linkPartner = 3;
    AllData::inputData[3].linkPartner = 2;
    for (InputChannelData& r : AllData::inputData) {
        r.mute = r.pfl = r.phantom = 0;
        r.fader = 50;
    }
    page = new M_SelectView;
    page->refreshAll();
    writes = new QSignalSpy(page, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
}

void PagesOverview::cleanup()
{
    delete writes;
    delete page;
}

void PagesOverview::form()
{
    // As the form leaves it, before the page's first refresh.
    M_SelectView fresh;
    QStackedWidget* stack = fresh.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    // The form opens on its last page and reports no shown output, here -1; outputSelector()
    // checks that after a refresh the page is MAIN instead.
    QCOMPARE(stack->currentIndex(), 4);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_AUX56"));
    const QStringList pages = {"page_MAIN", "page_AUX1", "page_AUX2", "page_AUX34", "page_AUX56"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(stack->widget(i)->objectName(), pages.at(i));
    QCOMPARE(fresh.shownOutput(), -1);
    // Strip 0 differs from its neighbours in the form, with fader 0 and pan 60 where the others
    // checked have 50, so these values come from the form and not from the tables.
    QCOMPARE(fresh.faderSlider(0)->value(), 0);
    QCOMPARE(fresh.faderSlider(1)->value(), 50);
    QCOMPARE(fresh.panSlider(0)->value(), 60);
    QCOMPARE(fresh.panSlider(21)->value(), 50);
    for (int c = 0; c < 22; ++c) {
        QVERIFY(fresh.muteButton(c) && fresh.pflButton(c) && fresh.enterButton(c) && fresh.faderLabel(c));
        QCOMPARE(fresh.faderSlider(c)->maximum(), 250);
        QCOMPARE(fresh.faderSlider(c)->tickPosition(), QSlider::TicksBothSides);
        // panSlider() may return null for a channel without a pan control, and the range check is
        // then skipped.
        if (QSlider* pan = fresh.panSlider(c))
            QCOMPARE(pan->maximum(), 200);
    }
    for (int g = 37; g <= 42; ++g)
        QVERIFY(fresh.dcaFaderSlider(g) && fresh.dcaMuteButton(g) && fresh.dcaClearButton(g) && fresh.dcaEnterButton(g));
    for (Vumeter2* meter : fresh.findChildren<Vumeter2*>()) {
        QCOMPARE(meter->minimumHeight(), 160);
        QCOMPARE(meter->maximumHeight(), 160);
    }
    QCOMPARE(fresh.findChildren<Vumeter2*>().size(), 30);
    // The main meter splits one 0 to 127 scale over three bars that meet at 90 and 120. Each bar
    // rests at its own minimum, so an empty middle bar has the value 90, not 0.
    const struct { const char* name; int min, max; } segments[] = {
        {"progressBar_L1", 0, 90}, {"progressBar_L2", 90, 120}, {"progressBar_R3", 120, 127}};
    for (const auto& s : segments) {
        QProgressBar* bar = fresh.findChild<QProgressBar*>(QLatin1String(s.name));
        QCOMPARE(bar->minimum(), s.min);
        QCOMPARE(bar->maximum(), s.max);
        QCOMPARE(bar->value(), s.min);
        QVERIFY(bar->format().isEmpty());
    }
    QCOMPARE(fresh.findChild<QScrollArea*>(QStringLiteral("scrollArea_send"))->verticalScrollBarPolicy(),
             Qt::ScrollBarAlwaysOn);
    QCOMPARE(fresh.linkFrame(1)->styleSheet(), QStringLiteral("#frame_Link_1{border:0px;background-color: rgb(185, 107, 28);}"));
    QCOMPARE(fresh.outputSelectButton(19)->objectName(), QStringLiteral("toolButton_AUX3_S"));
    QCOMPARE(fresh.outputSelectButton(19)->text(), QStringLiteral("辅34"));
}

// The switches' looks in the form are those of the tables' defaults: the
// page is polished once built, and every sheet its first refresh changed
// would be resolved a second time at start-up.
void PagesOverview::formShowsTheDefaults()
{
    // Undoes the link, switch and fader values set by init(), since the comparison is with the
    // plain defaults.
    AllData::loadDefaults();
    M_SelectView fresh;
    // Style sheets are kept by object name, so a failure can list exactly the buttons whose look
    // the refresh changed.
    QMap<QString, QString> before;
    for (QToolButton* b : fresh.findChildren<QToolButton*>())
        before.insert(b->objectName(), b->styleSheet());
    fresh.refreshAll();
    QStringList changed;
    for (QToolButton* b : fresh.findChildren<QToolButton*>())
        if (before.value(b->objectName()) != b->styleSheet())
            changed << b->objectName();
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char(' '))));
}

void PagesOverview::linkedSwitches_data()
{
    QTest::addColumn<bool>("mute");
    QTest::newRow("mute") << true;
    QTest::newRow("pfl") << false;
}

// Clicking input 2 also switches its partner 3, in the table and on screen, yet only one frame
// goes out, naming the clicked channel. The mute row uses code 2 and the pfl row code 3; the rest
// of the test is the same for both.
void PagesOverview::linkedSwitches()
{
    QFETCH(bool, mute);
    QToolButton* b3 = mute ? page->muteButton(2) : page->pflButton(2);
    QToolButton* b4 = mute ? page->muteButton(3) : page->pflButton(3);
    auto field = [mute](int c) { return mute ? AllData::inputData[c].mute : AllData::inputData[c].pfl; };
    auto on = [mute](QToolButton* b) { return mute ? pagetest::muteOn(b) : pagetest::pflOn(b); };
    const int code = mute ? 2 : 3;

    QTest::mouseClick(b3, Qt::LeftButton);
    QVERIFY(on(b3) && on(b4));
    QCOMPARE(field(2), 127);
    QCOMPARE(field(3), 127);
    QCOMPARE(payloads(*writes), QList<QByteArray>{bytes({code, 2, 127})});

    // The second click has to bring both strips back to 0 and add exactly one more frame.
    QTest::mouseClick(b3, Qt::LeftButton);
    QVERIFY(pagetest::switchOff(b3) && pagetest::switchOff(b4));
    QCOMPARE(field(3), 0);
    QCOMPARE(payloads(*writes).size(), 2);
    QCOMPARE(payloads(*writes).at(1), bytes({code, 2, 0}));
}

void PagesOverview::phantom_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(QMessageBox::Yes);
    QTest::newRow("no") << int(QMessageBox::No);
}

void PagesOverview::phantom()
{
    QFETCH(int, answer);
    PromptRecorder prompts;
    // The answer is queued before the click, because the question is asked and answered while the
    // click is being handled.
    prompts.buttonAnswers.enqueue(QMessageBox::StandardButton(answer));
    QTest::mouseClick(page->phantomButton(2), Qt::LeftButton);

    // One question covers both linked channels.
    QCOMPARE(prompts.boxes.size(), 1);
    QCOMPARE(int(prompts.boxes.first().kind), int(Prompts::Kind::Question));
    QCOMPARE(prompts.boxes.first().text, QStringLiteral("正在操作48V？"));
    QCOMPARE(prompts.boxes.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(prompts.boxes.first().parent, page);
    // After a yes, both tables and both buttons are on but only channel 2 is sent. After a no,
    // nothing may have changed and nothing is sent.
    if (answer == QMessageBox::Yes) {
        QCOMPARE(AllData::inputData[2].phantom, 127);
        QCOMPARE(AllData::inputData[3].phantom, 127);
        QVERIFY(pagetest::phantomOn(page->phantomButton(2)) && pagetest::phantomOn(page->phantomButton(3)));
        QCOMPARE(payloads(*writes), QList<QByteArray>{bytes({22, 2, 127})});
    } else {
        QCOMPARE(AllData::inputData[2].phantom, 0);
        QCOMPARE(AllData::inputData[3].phantom, 0);
        QVERIFY(pagetest::switchOff(page->phantomButton(2)));
        QCOMPARE(writes->count(), 0);
    }
}

void PagesOverview::faderMirrorsPartner()
{
    // The faders start at 50, so this is a real change; moving the partner's slider to 120 must
    // not send a frame of its own.
    page->faderSlider(2)->setValue(120);
    QCOMPARE(AllData::inputData[2].fader, 120);
    QCOMPARE(AllData::inputData[3].fader, 120);
    QCOMPARE(page->faderSlider(3)->value(), 120);
    QCOMPARE(page->faderLabel(3)->text(), page->faderLabel(2)->text());
    QCOMPARE(page->faderLabel(2)->text(), AllData::faderText(120));
    QCOMPARE(payloads(*writes), QList<QByteArray>{bytes({1, 2, 120})});

    // An unlinked strip moves alone; value 0 reads minus infinity.
    page->faderSlider(0)->setValue(0);
    // A slider reports only real changes of value, and 50 to 0, 0 to 10 and 10 to 0 are three of
    // them. With the linked move above, that makes the four frames checked below.
    page->faderSlider(0)->setValue(10);
    page->faderSlider(0)->setValue(0);
    QCOMPARE(page->faderLabel(0)->text(), QStringLiteral("- ∞"));
    QCOMPARE(page->faderLabel(0)->font().pointSize(), 12);
    QCOMPARE(payloads(*writes).size(), 4);
}

// Pan stays with its own strip even when the channels are linked. The partner's value is read
// beforehand, as init() does not set it.
void PagesOverview::panNotMirrored()
{
    const int partnerPan = AllData::inputData[3].pan;
    page->panSlider(2)->setValue(150);
    QCOMPARE(AllData::inputData[2].pan, 150);
    QCOMPARE(AllData::inputData[3].pan, partnerPan);
    QCOMPARE(page->panLabel(2)->text(), AllData::panText(150));
    // Channel 21 is the fifth output, so the value lands in outputData[4], while the frame still
    // carries 21.
    page->panSlider(21)->setValue(40);
    QCOMPARE(AllData::outputData[4].pan, 40);
    QCOMPARE(page->panLabel(21)->text(), AllData::panText(40));
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the two list entries would otherwise split the macro's arguments.
    QCOMPARE(payloads(*writes), (QList<QByteArray>{bytes({16, 2, 150}), bytes({16, 21, 40})}));
}

void PagesOverview::assignButtons_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("side");
    QTest::newRow("CH5 L") << 4 << 0;
    QTest::newRow("ST2 R") << 14 << 1;
    QTest::newRow("AUX1 L") << 17 << 0;
    QTest::newRow("AUX5/6 R") << 20 << 1;
}

void PagesOverview::assignButtons()
{
    QFETCH(int, channel);
    QFETCH(int, side);
    // Refers to the table field behind the button, so later reads see what the click stored.
    // Channel 14 with side 1 is inputData[14].assignR, and channel 20 with side 1 is
    // outputData[3].assignR. Rows must not use 15 or 16, which would give a negative output index.
    qint32& field = channel < 15
        ? (side ? AllData::inputData[channel].assignR : AllData::inputData[channel].assignL)
        : (side ? AllData::outputData[channel - 17].assignR : AllData::outputData[channel - 17].assignL);
    field = 0;
    // The field is cleared directly in the table, so a refresh is needed to bring the button to
    // its off look before the first click.
    page->refreshAll();
    QToolButton* b = page->assignButton(side, channel);
    QVERIFY(b->styleSheet().contains(QLatin1String("rgb(60, 60,60)")));
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(field, 127);
    QVERIFY(b->styleSheet().contains(QLatin1String("rgb(41, 83, 41)")));
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(field, 0);
    QCOMPARE(payloads(*writes), (QList<QByteArray>{bytes({18, channel, side, 127}), bytes({18, channel, side, 0})}));
    // The effect returns have no assign buttons; their partner channel on the link is untouched.
    QVERIFY(!page->assignButton(side, 15));
    // Sides are 0 for left and 1 for right; another number gives no button.
    QVERIFY(!page->assignButton(2, channel));
}

void PagesOverview::dcaStrips()
{
    QSignalSpy signs(page, SIGNAL(Synchronized_sign(int,int,int)));
    // Both signals append to one list, because two separate spies could not show which was emitted
    // first. The sign has to come before the frame.
    QList<int> order; // 0: sign, 1: frame
    connect(page, &M_SelectView::Synchronized_sign, this, [&order] { order << 0; });
    connect(page, &M_SelectView::CommunicationWrite, this, [&order] { order << 1; });

    page->dcaFaderSlider(38)->setValue(77);
    QCOMPARE(int(AllData::dcaData[1].level), 77);
    QCOMPARE(page->dcaFaderLabel(38)->text(), AllData::faderText(77));
    // takeFirst() also removes the entry, so each later check reads the signal of its own step.
    QCOMPARE(signs.takeFirst(), (QList<QVariant>{1, 38, 0}));
    QCOMPARE(order, (QList<int>{0, 1}));

    QTest::mouseClick(page->dcaMuteButton(38), Qt::LeftButton);
    QCOMPARE(int(AllData::dcaData[1].mute), 127);
    QVERIFY(pagetest::muteOn(page->dcaMuteButton(38)));
    QCOMPARE(signs.takeFirst(), (QList<QVariant>{2, 38, 0}));

    // Every member is set first, so that the clear button has something to remove.
    for (quint8& m : AllData::dcaData[1].member)
        m = 127;
    const QString muteSheet = page->dcaMuteButton(38)->styleSheet();
    QTest::mouseClick(page->dcaClearButton(38), Qt::LeftButton);
    for (quint8 m : AllData::dcaData[1].member)
        QCOMPARE(int(m), 0);
    // Clearing is announced with code 42 and the fixed value 100, in the signal and in the frame
    // alike, and leaves the mute look untouched.
    QCOMPARE(signs.takeFirst(), (QList<QVariant>{42, 38, 100}));
    QCOMPARE(page->dcaMuteButton(38)->styleSheet(), muteSheet);

    QCOMPARE(payloads(*writes), (QList<QByteArray>{bytes({1, 38, 77}), bytes({2, 38, 127}), bytes({42, 38, 100})}));
    // Strip numbers run from 37 to 42; the numbers just outside give null.
    QVERIFY(!page->dcaFaderSlider(43) && !page->dcaMuteButton(36));
}

void PagesOverview::outputSelector()
{
    QStackedWidget* stack = child<QStackedWidget>("stackedWidget");
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_MAIN"));
    QCOMPARE(page->shownOutput(), 21);
    // The selected output is marked by a style sheet on its button; the others have an empty one.
    QVERIFY(!page->outputSelectButton(21)->styleSheet().isEmpty());
    QVERIFY(page->outputSelectButton(17)->styleSheet().isEmpty());

    // Changed in the table alone, without a refresh: choosing the output has to load the current
    // values into its page.
    AllData::outputData[0].fader = 99;
    QTest::mouseClick(page->outputSelectButton(17), Qt::LeftButton);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_AUX1"));
    QCOMPARE(page->faderSlider(17)->value(), 99);
    QCOMPARE(page->faderLabel(17)->text(), AllData::faderText(99));
    QVERIFY(page->outputSelectButton(21)->styleSheet().isEmpty());
    QVERIFY(!page->outputSelectButton(17)->styleSheet().isEmpty());

    // The shown one again: nothing; a later refresh keeps the choice.
    const QString sheet = page->outputSelectButton(17)->styleSheet();
    QTest::mouseClick(page->outputSelectButton(17), Qt::LeftButton);
    QCOMPARE(page->outputSelectButton(17)->styleSheet(), sheet);
    page->refreshAll();
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_AUX1"));
    QTest::mouseClick(page->outputSelectButton(20), Qt::LeftButton);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_AUX56"));
    // Choosing which output to show is local to the page and sends no frames.
    QCOMPARE(writes->count(), 0);
}

// refreshAll() moves sliders, and a moved slider normally stores and sends its value. This test
// makes every input fader move, from 50 to between 10 and 24, and then checks that nothing was
// sent or written back.
void PagesOverview::refreshAllSendsNothing()
{
    for (int c = 0; c < 15; ++c) {
        AllData::inputData[c].fader = 10 + c;
        AllData::inputData[c].pan = 20 + c;
        // Inputs 2 and 3 are linked but get different faders, pans and mutes. If a refresh
        // mirrored one onto the other, the state comparison below would fail.
        AllData::inputData[c].mute = c % 2 ? 127 : 0;
    }
    AllData::fxData[1].fader = 200;
    AllData::outputData[4].fader = 190;
    AllData::outputData[4].pan = 180;
    AllData::dcaData[5].level = 33;
    AllData::dcaData[5].mute = 127;
    AllData::inputData[11].phantom = 127;
    // A copy of the state is taken after the edits and before the refresh, so that any value the
    // refresh writes back is found.
    const QByteArray before = AllData::getStateData();
    page->refreshAll();
    QCOMPARE(writes->count(), 0);
    QCOMPARE(AllData::getStateData(), before);
    for (int c = 0; c < 15; ++c) {
        QCOMPARE(page->faderSlider(c)->value(), 10 + c);
        QCOMPARE(page->panSlider(c)->value(), 20 + c);
        QCOMPARE(page->panLabel(c)->text(), AllData::panText(20 + c));
        QCOMPARE(pagetest::muteOn(page->muteButton(c)), c % 2 == 1);
    }
    QCOMPARE(page->faderSlider(16)->value(), 200);
    QCOMPARE(page->faderSlider(21)->value(), 190);
    QCOMPARE(page->panSlider(21)->value(), 180);
    // Strip 42 shows dcaData[5], five after the first strip, 37.
    QCOMPARE(page->dcaFaderSlider(42)->value(), 33);
    QVERIFY(pagetest::muteOn(page->dcaMuteButton(42)));
    QVERIFY(pagetest::phantomOn(page->phantomButton(11)));
}

void PagesOverview::linkFrames_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<bool>>("lit");
    // Partners: CH3/CH4 (pair 2), and CH10 alone pointing at CH9 (pair 5 is looked up by CH9).
    QTest::newRow("mode 0") << 0 << QList<bool>{false, true, false, false, false, false};
    // In mode 1 no frame is lit, although inputs 2 and 3 still name each other as partners.
    QTest::newRow("mode 1") << 1 << QList<bool>{false, false, false, false, false, false};
}

void PagesOverview::linkFrames()
{
    QFETCH(int, mode);
    QFETCH(QList<bool>, lit);
    AllData::inputData[9].linkPartner = 8;
    AllData::linkMode = mode;
    page->updateLinkFrames();
    // Frame k stands for a pair of neighbouring inputs, 2k - 2 and 2k - 1 counted from 0: frame 2
    // is inputs 2 and 3, and its flag is lit.at(1).
    for (int k = 1; k <= 6; ++k) {
        const QString sheet = page->linkFrame(k)->styleSheet();
        QVERIFY2(sheet.startsWith(QStringLiteral("#frame_Link_%1{").arg(k)), qPrintable(sheet));
        QCOMPARE(sheet.contains(QLatin1String("rgb(185, 107, 28)")), lit.at(k - 1));
        // An unlit frame keeps the same colour with zero opacity. The two searches cannot be
        // confused, since "rgb(" does not occur inside "rgba(".
        QCOMPARE(sheet.contains(QLatin1String("rgba(185, 107, 28, 0)")), !lit.at(k - 1));
        QCOMPARE(page->linkLabel(k)->isHidden(), !lit.at(k - 1));
    }
    // Any other mode leaves the frames as they are.
    const QString sheet2 = page->linkFrame(2)->styleSheet();
    AllData::linkMode = 5;
    // The broken partnership would put out frame 2 if the link state were evaluated again, so an
    // unchanged sheet in the mode 0 row proves that mode 5 was ignored.
    AllData::inputData[2].linkPartner = 100;
    page->updateLinkFrames();
    QCOMPARE(page->linkFrame(2)->styleSheet(), sheet2);
    QVERIFY(!page->linkFrame(0) && !page->linkFrame(7));
}

// The third column is used only by code 18, where it is the side. Channel 99, side 7, code 77 and
// the FX1 assign have no matching control, and each must be handled without harm to the others.
void PagesOverview::echoes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("sub");
    QTest::newRow("fader, any channel") << 1 << 99 << 0;
    QTest::newRow("mute linked") << 2 << 2 << 0;
    QTest::newRow("mute DCA") << 2 << 40 << 0;
    QTest::newRow("pfl output") << 3 << 19 << 0;
    QTest::newRow("pan ST2") << 16 << 14 << 0;
    QTest::newRow("pan MAIN") << 16 << 21 << 0;
    QTest::newRow("assign ST2 R") << 18 << 14 << 1;
    QTest::newRow("assign FX1") << 18 << 15 << 0;
    QTest::newRow("assign bad side") << 18 << 4 << 7;
    QTest::newRow("phantom linked") << 22 << 3 << 0;
    QTest::newRow("unknown code") << 77 << 2 << 0;
}

void PagesOverview::echoes()
{
    QFETCH(int, code);
    QFETCH(int, channel);
    QFETCH(int, sub);
    // The dispatcher has stored the echoed values.
    for (int c = 0; c < 22; ++c)
        *(c < 15 ? &AllData::inputData[c].fader : c < 17 ? &AllData::fxData[c - 15].fader
                                                          : &AllData::outputData[c - 17].fader) = 100 + c;
    for (int g = 0; g < 6; ++g)
        AllData::dcaData[g].level = quint8(50 + g);
    // The switches are set in the tables only, so a button lights up only if the echo under test
    // refreshes it.
    AllData::inputData[2].mute = 127;
    AllData::dcaData[3].mute = 127;
    AllData::outputData[2].pfl = 127;
    AllData::inputData[14].pan = 170;
    AllData::outputData[4].pan = 30;
    AllData::inputData[14].assignR = 127;
    AllData::inputData[3].phantom = 127;
    // Becomes "none" when FX1 has no assign button, which is what the code 18 rows expect.
    const QString fx1Sheet = page->assignButton(0, 15) ? QString() : QStringLiteral("none");
    const QString ch5Sheets = page->assignButton(0, 4)->styleSheet() + page->assignButton(1, 4)->styleSheet();

    // An echo reports what the console already has, so showing it must not send anything back.
    page->setSynchronized(code, channel, sub);
    QCOMPARE(writes->count(), 0);

    switch (code) {
    case 1:
        // A fader echo refreshes all strips whatever channel it names: the row passes 99 and every
        // fader still takes its table value, 100 for input 0 up to 121 for channel 21.
        for (int c = 0; c < 22; ++c)
            QCOMPARE(page->faderSlider(c)->value(), 100 + c);
        for (int g = 0; g < 6; ++g)
            QCOMPARE(page->dcaFaderSlider(37 + g)->value(), 50 + g);
        break;
    case 2:
        if (channel == 2) {
            // Only input 2 was muted in the table; the echo carries the mute over to its linked
            // partner as well.
            QCOMPARE(AllData::inputData[3].mute, 127);
            QVERIFY(pagetest::muteOn(page->muteButton(2)) && pagetest::muteOn(page->muteButton(3)));
        } else {
            QVERIFY(pagetest::muteOn(page->dcaMuteButton(40)));
        }
        break;
    case 3:
        QVERIFY(pagetest::pflOn(page->pflButton(19)));
        break;
    case 16:
        QCOMPARE(page->panSlider(channel)->value(), channel == 14 ? 170 : 30);
        break;
    case 18:
        // Only the ST2 row has a button to update. For FX1 and for side 7, both assign buttons of
        // channel 4 must look as they did before.
        if (channel == 14)
            QVERIFY(page->assignButton(1, 14)->styleSheet().contains(QLatin1String("rgb(41, 83, 41)")));
        else
            QCOMPARE(page->assignButton(0, 4)->styleSheet() + page->assignButton(1, 4)->styleSheet(), ch5Sheets);
        QCOMPARE(fx1Sheet, QStringLiteral("none"));
        break;
    case 22:
        // The echo names input 3, so mirroring works from the higher channel to the lower one too.
        QCOMPARE(AllData::inputData[2].phantom, 127);
        QVERIFY(pagetest::phantomOn(page->phantomButton(2)) && pagetest::phantomOn(page->phantomButton(3)));
        break;
    default:
        // The table says input 2 is muted, but an unknown code refreshes nothing, so its button
        // still looks off.
        QVERIFY(!pagetest::muteOn(page->muteButton(2)));
        break;
    }
    // The page is ready again: an operator click sends.
    QTest::mouseClick(page->pflButton(0), Qt::LeftButton);
    // If the page went on holding back its frames after an echo, this count would stay 0.
    QCOMPARE(writes->count(), 1);
}

void PagesOverview::meters()
{
    for (int c = 0; c < 15; ++c) {
        AllData::inputData[c].levelL = c * 9;
        // The right levels, 255 down to 241, are all above the scale; ST2 with 241 must read 127.
        AllData::inputData[c].levelR = 255 - c;
    }
    AllData::fxData[0].levelL = 5;
    AllData::fxData[1].levelR = 6;
    for (int k = 0; k < 5; ++k) {
        AllData::outputData[k].levelL = 40 + k;
        AllData::outputData[k].levelR = 60 + k;
    }
    page->UpdateVumeter();
    for (int c = 0; c < 12; ++c)
        QCOMPARE(page->inputMeter(c)->leftLevel(), double(qMin(c * 9, 127)));
    // DIG is input 12, so its left level is 12 * 9 = 108. Each side of a stereo strip is a meter
    // of its own and holds its value as a left level, even the right one.
    QCOMPARE(child<Vumeter2>("vumeter_in_L_DIG")->leftLevel(), 108.0);
    QCOMPARE(child<Vumeter2>("vumeter_in_R_ST2")->leftLevel(), 127.0);
    QCOMPARE(child<Vumeter2>("vumeter_in_L_Fx1")->leftLevel(), 5.0);
    QCOMPARE(child<Vumeter2>("vumeter_in_R_Fx2")->leftLevel(), 6.0);
    for (int k = 0; k < 5; ++k)
        QCOMPARE(page->outputMeter(17 + k)->leftLevel(), double(40 + k));
    // Hidden output pages are kept current too.
    QCOMPARE(child<Vumeter2>("vumeter_out_R_AUX34")->leftLevel(), 62.0);
    QCOMPARE(child<Vumeter2>("vumeter_out_R_MAIN")->leftLevel(), 64.0);
    // Each accessor covers its own group only: input meters end at 11, output meters start at 17.
    QVERIFY(!page->inputMeter(12) && !page->outputMeter(16));
}


// The strip meter sits on the styled strip frame, in the link frame, over the
// edge of the fader. A level change paints the meter alone; after the link
// frame, the mute switch, the fader, the strip frame's sheet and the fader's
// sheet change (the last with no event to the meter), the page shows what a
// page shown anew in that state shows.
void PagesOverview::metersOverStillBackground()
{
    page->resize(900, 640);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    Vumeter2* meter = page->inputMeter(0);
    QVERIFY(meter->isVisible());
    QTRY_VERIFY(meter->hasBackdrop());
    QSlider* fader = page->faderSlider(0);
    QFrame* strip = child<QFrame>("frame_3");
    // Makes sure that the layout really puts the meter over the fader's edge, as the later steps
    // depend on that overlap. The meter's rectangle is mapped into the fader's parent because
    // geometry() is given in those coordinates.
    QVERIFY(fader->geometry().intersects(QRect(meter->mapTo(fader->parentWidget(), QPoint()), meter->size())));

    PaintCounter paints(page);
    // Only this meter's level changes: it alone is painted.
    const auto levelChange = [&](double level) {
        paints.clear();
        meter->setLeftValue(level);
        if (!QTest::qWaitFor([&] { return paints.of(meter) > 0; }))
            return QStringList{QStringLiteral("meter not painted")};
        return paints.painted();
    };
    QCOMPARE(levelChange(90), QStringList{meter->objectName()});
    QCOMPARE(levelChange(12), QStringList{meter->objectName()});

    // Repaints the whole page and waits for it, so the next level change starts from the new look.
    // A timeout is recorded as a failure but leaves only the lambda, not the test.
    const auto settled = [&] {
        paints.clear();
        page->update();
        QTRY_VERIFY(paints.of(page) > 0);
    };
    // With link mode 0 from init(), this pair lights the first link frame, which lies behind the
    // meter.
    AllData::inputData[0].linkPartner = 1;
    AllData::inputData[1].linkPartner = 0;
    page->updateLinkFrames();
    settled();
    levelChange(70);
    AllData::inputData[0].mute = 127;
    page->refreshAll();
    settled();
    levelChange(40);
    AllData::inputData[0].fader = 210;
    page->refreshAll();
    settled();
    levelChange(100);
    const QString stripSheet = strip->styleSheet().replace(QLatin1String("rgb(60, 60, 60)"), QLatin1String("rgb(70, 40, 90)"));
    // Guards the replacement: if the strip's sheet no longer held that colour, the step would
    // change nothing and prove nothing.
    QVERIFY(stripSheet != strip->styleSheet());
    strip->setStyleSheet(stripSheet);
    settled();
    levelChange(55);
    const QString faderSheet = fader->styleSheet() + QLatin1String("QSlider{background-color: rgb(150, 30, 30);}");
    fader->setStyleSheet(faderSheet);
    // Waits for the fader alone instead of calling settled(), because a repaint of the whole page
    // would hide a meter still drawn over the fader's old look.
    QTRY_VERIFY(paints.of(fader) > 0);
    levelChange(30);
    // Settled again: a level change paints the meter alone.
    QTRY_VERIFY(meter->hasBackdrop());
    QCOMPARE(levelChange(31), QStringList{meter->objectName()});

    M_SelectView fresh;
    // The refresh takes link, mute and fader from the tables. The two style sheets and the level
    // 31 were set on widgets only, so they are repeated by hand below.
    fresh.refreshAll();
    fresh.findChild<QFrame*>(QStringLiteral("frame_3"))->setStyleSheet(stripSheet);
    fresh.faderSlider(0)->setStyleSheet(faderSheet);
    fresh.inputMeter(0)->setLeftValue(31);
    fresh.resize(page->size());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QTRY_VERIFY(fresh.inputMeter(0)->hasBackdrop());
    const QImage shown = onScreen(page);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, onScreen(&fresh));
}

void PagesOverview::mainMeter_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("bars"); // low, middle, top
    QTest::newRow("0") << 0 << QList<int>{0, 90, 120};
    QTest::newRow("90") << 90 << QList<int>{90, 90, 120};
    // Just over a boundary, the lower bar stays full at 90, the middle one starts at 91 and the
    // top one rests at its minimum, 120.
    QTest::newRow("91") << 91 << QList<int>{90, 91, 120};
    QTest::newRow("120") << 120 << QList<int>{90, 120, 120};
    QTest::newRow("121") << 121 << QList<int>{90, 120, 121};
    QTest::newRow("127") << 127 << QList<int>{90, 120, 127};
    // A clipping bus shows full, not its last level below 128.
    QTest::newRow("128") << 128 << QList<int>{90, 120, 127};
    QTest::newRow("255") << 255 << QList<int>{90, 120, 127};
}

void PagesOverview::mainMeter()
{
    QFETCH(int, level);
    QFETCH(QList<int>, bars);
    // Starts from 30 so that a level the page ignored would show. QProgressBar drops values
    // outside its range, so passing 128 straight to the bars would leave them where they were.
    page->setMainMeterL(30);
    page->setMainMeterR(30);
    page->setMainMeterL(level);
    page->setMainMeterR(level);
    for (const char side : {'L', 'R'}) {
        for (int s = 1; s <= 3; ++s) {
            QProgressBar* bar = page->findChild<QProgressBar*>(QStringLiteral("progressBar_%1%2").arg(side).arg(s));
            QCOMPARE(bar->value(), bars.at(s - 1));
        }
    }
}

// A new main-meter level is painted with the window's next paint: the page
// then shows what a page shown anew at that level shows.
void PagesOverview::mainMeterPainted()
{
    page->resize(1200, 640);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QProgressBar* low = child<QProgressBar>("progressBar_L1");
    QProgressBar* top = child<QProgressBar>("progressBar_R3");
    // The bars must really be in view, or no paint would ever reach them; the page is made wide
    // for that reason.
    QVERIFY(!low->visibleRegion().isEmpty() && !top->visibleRegion().isEmpty());
    // Each step changes at least one of the two watched bars. 40 and 124 raise the low one, 95
    // takes the top one from 124 back to 120 while the low one stays at 90, and 0 empties the low
    // one.
    for (int level : {40, 124, 95, 0}) {
        PaintCounter paints(page);
        page->setMainMeterL(level);
        page->setMainMeterR(level);
        QTRY_VERIFY(paints.of(low) > 0 || paints.of(top) > 0);
        M_SelectView fresh;
        fresh.refreshAll();
        fresh.setMainMeterL(level);
        fresh.setMainMeterR(level);
        fresh.resize(page->size());
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        // Both pages must have their meter backdrops before the images are taken, so that the two
        // are compared in the same settled state.
        QTRY_VERIFY(fresh.inputMeter(0)->hasBackdrop());
        QTRY_VERIFY(page->inputMeter(0)->hasBackdrop());
        QCOMPARE(onScreen(page), onScreen(&fresh));
    }
}

// Partner numbers that must not be followed: outside the table, negative, a stereo input, or the
// channel itself.
void PagesOverview::unboundedPartner_data()
{
    QTest::addColumn<int>("partner");
    QTest::newRow("beyond the inputs") << 99;
    QTest::newRow("beyond the tables") << 100000;
    QTest::newRow("negative") << -7;
    QTest::newRow("a stereo input") << 13;
    QTest::newRow("itself") << 4;
}

void PagesOverview::unboundedPartner()
{
    QFETCH(int, partner);
    AllData::inputData[4].linkPartner = partner;
    PromptRecorder prompts;
    // A byte copy of the ten records 5 to 14, compared again at the end. It catches a stray write
    // to any of them, including input 13, which one row names as partner.
    const QByteArray others = QByteArray(reinterpret_cast<const char*>(&AllData::inputData[5]),
                                         sizeof(InputChannelData) * 10);
    QTest::mouseClick(page->muteButton(4), Qt::LeftButton);
    QTest::mouseClick(page->pflButton(4), Qt::LeftButton);
    page->faderSlider(4)->setValue(33);
    // No answer is queued here, yet the phantom frame is expected below, so the recorder's reply
    // without one has to count as yes.
    QTest::mouseClick(page->phantomButton(4), Qt::LeftButton);
    // Echoes look up the partner as well, so mute and phantom are also sent through that path;
    // they must add no frames.
    page->setSynchronized(2, 4, 0);
    page->setSynchronized(22, 4, 0);
    QCOMPARE(AllData::inputData[4].mute, 127);
    QCOMPARE(AllData::inputData[4].fader, 33);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&AllData::inputData[5]), sizeof(InputChannelData) * 10),
             others);
    // Exactly one frame per action. In the row where the channel is its own partner, a switch
    // applied twice would end at 0 instead of 127 or send an extra frame.
    QCOMPARE(payloads(*writes), (QList<QByteArray>{bytes({2, 4, 127}), bytes({3, 4, 127}), bytes({1, 4, 33}),
                                                    bytes({22, 4, 127})}));
}

void PagesOverview::enterButtons()
{
    QSignalSpy enters(page, SIGNAL(enterInterface(int)));
    QTest::mouseClick(page->enterButton(0), Qt::LeftButton);
    QTest::mouseClick(page->enterButton(12), Qt::LeftButton);
    QTest::mouseClick(page->enterButton(21), Qt::LeftButton);
    QTest::mouseClick(page->dcaEnterButton(42), Qt::LeftButton);
    // Inputs, outputs and DCA strips share one signal, which carries the strip number itself, such
    // as 12 or 42. Opening a strip sends no frame.
    QCOMPARE(enters.count(), 4);
    QCOMPARE(enters.at(1).at(0).toInt(), 12);
    QCOMPARE(enters.at(3).at(0).toInt(), 42);
    QCOMPARE(writes->count(), 0);
}

void PagesOverview::languageChange()
{
    // Form captions until the first language change, then the page's own.
    QCOMPARE(child<QToolButton>("toolButton_AUX3_S")->text(), QStringLiteral("辅34"));
    QCOMPARE(child<QLabel>("label_T_AUX56")->text(), QStringLiteral("辅助56"));
    QEvent change(QEvent::LanguageChange);
    // Sent straight to the page with no translator installed, so the captions become the page's
    // own source texts.
    QCoreApplication::sendEvent(page, &change);
    QCOMPARE(child<QToolButton>("toolButton_AUX3_S")->text(), QStringLiteral("辅助\n3/4"));
    QCOMPARE(child<QLabel>("label_T_AUX56")->text(), QStringLiteral("辅助5/6"));
    QCOMPARE(child<QLabel>("label_T_CH12")->text(), QStringLiteral("通道12"));
    QCOMPARE(page->dcaClearButton(37)->text(), QStringLiteral("清除"));

    // The English catalogue: the page's own texts follow it.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/en.qm")));
    QCoreApplication::installTranslator(&english);
    // Installing a translator only posts the change to the top-level widgets; delivering it here
    // lets the next lines read the new captions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(child<QLabel>("label_T_CH12")->text(), QStringLiteral("CH12"));
    QCOMPARE(child<QLabel>("label_T_ST2")->text(), QStringLiteral("ST2"));
    QCOMPARE(child<QLabel>("label_T_AUX34")->text(), QStringLiteral("AUX3/4"));
    QCOMPARE(page->muteButton(21)->text(), QStringLiteral("MUTE"));
    QCOMPARE(page->enterButton(0)->text(), QStringLiteral("ENTER"));
    QCOMPARE(page->dcaClearButton(42)->text(), QStringLiteral("clear"));
    // Takes the catalogue out again so that later tests see the source texts. If a check above
    // returns early, the translator's destructor does the same.
    QCoreApplication::removeTranslator(&english);
}

QTEST_MAIN(PagesOverview)
#include "tst_pages_overview.moc"
