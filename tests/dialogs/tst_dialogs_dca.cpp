// The DCA dialog: the group shown, member, clear, mute and level frames with
// their announcements, the stereo-partner mirror, refreshes from echoes, Esc;
// it and the feedback dialog destroyed while active with a control focused.

#include "dialogtest.h"

#include "dca.h"
#include "m_feedbackdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <iterator>

using dialogtest::hex;

namespace {

bool isMemberLook(QToolButton* b) { return b->styleSheet().contains(QLatin1String("rgb(41, 83, 41)")); }
bool isMuteLook(QToolButton* b) { return b->styleSheet().contains(QLatin1String("rgb(160, 51, 51)")); }
bool isSelectedGroup(QToolButton* b) { return b->styleSheet().contains(QLatin1String("cx:0.2")); }

const int kButtonChannels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21};

} // namespace

class TestDca : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void showing_data();
    void showing();
    void openWhileShownKeepsGroup();
    void pickGroup();
    void member_data();
    void member();
    void everyMemberButton_data();
    void everyMemberButton();
    void linkedMember();
    void clear();
    void mute();
    void level_data();
    void level();
    void synchronized();
    void hiddenIgnoresEchoes();
    void reload();
    void escThenReopen();
    void captions();
    void destroyedWhileActive_data();
    void destroyedWhileActive();

private:
    QWidget* main = nullptr;
    DCA* dialog = nullptr;
    QToolButton* tool(const QString& name) const { return dialog->findChild<QToolButton*>(name); }
    QSlider* slider() const { return dialog->findChild<QSlider*>(QStringLiteral("horizontalSlider_DCA")); }
    QLabel* label() const { return dialog->findChild<QLabel*>(QStringLiteral("label_DCA_Vol")); }
};

void TestDca::init()
{
    AllData::loadDefaults();
    DeviceState::currentChannel = 0;
    main = new QWidget;
    dialog = new DCA(main);
}

void TestDca::cleanup()
{
    delete main;
}

void TestDca::form()
{
    QCOMPARE(dialog->size(), QSize(646, 380)); // room for the fixed inner geometry
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!dialog->isShown());
    for (int ch = 0; ch < 22; ++ch)
        QCOMPARE(dialog->channelButton(ch) != nullptr, ch < 12 || ch > 14);
    QVERIFY(!dialog->channelButton(-1));
    QVERIFY(!dialog->channelButton(22));
    QCOMPARE(dialog->channelButton(19)->objectName(), QStringLiteral("toolButton_AUX34"));
    QCOMPARE(dialog->channelButton(21)->objectName(), QStringLiteral("toolButton_MAIN"));
    QCOMPARE(dialog->groupButton(5)->objectName(), QStringLiteral("toolButton_DCA6"));
    QVERIFY(!dialog->groupButton(6));
    QCOMPARE(slider()->maximum(), 250);
    QCOMPARE(slider()->orientation(), Qt::Vertical);
    QVERIFY(dialog->groupButton(0)->isChecked());
}

void TestDca::showing_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("group");
    QTest::newRow("from an editor's channel") << 5 << 0;
    QTest::newRow("DCA1") << 37 << 0;
    QTest::newRow("DCA4") << 40 << 3;
    QTest::newRow("DCA6") << 42 << 5;
    QTest::newRow("beyond the groups") << 90 << 0;
}

// Each showing loads the group of currentChannel from the tables and sends nothing.
void TestDca::showing()
{
    QFETCH(int, current);
    QFETCH(int, group);
    dialogtest::FrameLog log(dialog);
    DcaGroupData& d = AllData::dcaData[group];
    d.mute = 127;
    d.level = 0;
    d.member[4] = 127;
    d.member[16] = 9;
    DeviceState::currentChannel = current;
    dialog->show();

    QVERIFY(dialog->isShown());
    QCOMPARE(dialog->currentGroup(), group);
    QCOMPARE(DeviceState::currentChannel, current);
    for (int g = 0; g < 6; ++g)
        QCOMPARE(isSelectedGroup(dialog->groupButton(g)), g == group);
    QVERIFY(isMuteLook(tool(QStringLiteral("toolButton_DCA_Mute"))));
    QCOMPARE(slider()->value(), 0);
    QCOMPARE(label()->text(), QStringLiteral("- ∞"));
    QCOMPARE(label()->font().pointSize(), 12);
    for (int ch : kButtonChannels)
        QCOMPARE(isMemberLook(dialog->channelButton(ch)), ch == 4 || ch == 16);
    QVERIFY(log.events.isEmpty());
}

void TestDca::openWhileShownKeepsGroup()
{
    dialogtest::FrameLog log(dialog);
    DeviceState::currentChannel = 37;
    dialog->show();
    DeviceState::currentChannel = 40; // what the overview's DCA4 button does while it is open
    dialog->show();
    QCOMPARE(dialog->currentGroup(), 0);
    QTest::mouseClick(tool(QStringLiteral("toolButton_CH2")), Qt::LeftButton);
    QCOMPARE(AllData::dcaData[0].member[1], quint8(127));
    QCOMPARE(AllData::dcaData[3].member[1], quint8(0));
    QCOMPARE(log.payloads, QList<QByteArray>{hex("2A 25 01 7F")});
}

void TestDca::pickGroup()
{
    dialogtest::FrameLog log(dialog);
    AllData::dcaData[1].level = 190;
    AllData::dcaData[1].member[21] = 127;
    dialog->show();
    QTest::mouseClick(dialog->groupButton(1), Qt::LeftButton);
    QCOMPARE(DeviceState::currentChannel, 38);
    QCOMPARE(dialog->currentGroup(), 1);
    QVERIFY(isSelectedGroup(dialog->groupButton(1)));
    QVERIFY(!isSelectedGroup(dialog->groupButton(0)));
    QCOMPARE(slider()->value(), 190);
    QCOMPARE(label()->text(), QStringLiteral("0dB"));
    QCOMPARE(label()->font().pointSize(), 9);
    QVERIFY(isMemberLook(dialog->channelButton(21)));
    // Clicking the current group again reloads it.
    AllData::dcaData[1].member[21] = 0;
    QTest::mouseClick(dialog->groupButton(1), Qt::LeftButton);
    QVERIFY(!isMemberLook(dialog->channelButton(21)));
    QVERIFY(log.events.isEmpty());
}

void TestDca::member_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("before");
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("DCA1 CH1 in") << 0 << 0 << 0 << hex("2A 25 00 7F");
    QTest::newRow("DCA3 CH12 out") << 2 << 11 << 127 << hex("2A 27 0B 00");
    QTest::newRow("DCA6 FX1 in") << 5 << 15 << 0 << hex("2A 2A 0F 7F");
    QTest::newRow("DCA2 MAIN, odd byte out") << 1 << 21 << 5 << hex("2A 26 15 00");
    QTest::newRow("DCA4 AUX3/4 in") << 3 << 19 << 0 << hex("2A 28 13 7F");
}

void TestDca::member()
{
    QFETCH(int, group);
    QFETCH(int, channel);
    QFETCH(int, before);
    QFETCH(QByteArray, payload);
    dialogtest::FrameLog log(dialog);
    AllData::dcaData[group].member[channel] = quint8(before);
    const QByteArray others = dialogtest::image(AllData::dcaData);
    DeviceState::currentChannel = 37 + group;
    dialog->show();
    QTest::mouseClick(dialog->channelButton(channel), Qt::LeftButton);

    const quint8 now = AllData::dcaData[group].member[channel];
    QCOMPARE(int(now), before ? 0 : 127);
    QCOMPARE(isMemberLook(dialog->channelButton(channel)), now != 0);
    QCOMPARE(log.payloads, QList<QByteArray>{payload});
    QVERIFY(log.checksMatch);
    QCOMPARE(log.events.size(), 1); // no announcement for members
    AllData::dcaData[group].member[channel] = quint8(before);
    QCOMPARE(dialogtest::image(AllData::dcaData), others);
}

// Each member button, found by its name and caption, adds the channel it names.
void TestDca::everyMemberButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("channel");
    for (int ch = 0; ch < 12; ++ch)
        QTest::newRow(qPrintable(QStringLiteral("CH%1").arg(ch + 1)))
            << QStringLiteral("toolButton_CH%1").arg(ch + 1) << QStringLiteral("CH%1").arg(ch + 1) << ch;
    QTest::newRow("FX1") << "toolButton_FX1" << "FX1" << 15;
    QTest::newRow("FX2") << "toolButton_FX2" << "FX2" << 16;
    QTest::newRow("AUX1") << "toolButton_AUX1" << "AUX1" << 17;
    QTest::newRow("AUX2") << "toolButton_AUX2" << "AUX2" << 18;
    QTest::newRow("AUX3/4") << "toolButton_AUX34" << "AUX3/4" << 19;
    QTest::newRow("AUX5/6") << "toolButton_AUX56" << "AUX5/6" << 20;
    QTest::newRow("MAIN") << "toolButton_MAIN" << "MAIN" << 21;
}

void TestDca::everyMemberButton()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, channel);
    dialogtest::FrameLog log(dialog);
    for (DcaGroupData& d : AllData::dcaData)
        std::fill(std::begin(d.member), std::end(d.member), quint8(0));
    DeviceState::currentChannel = 37 + 4;
    dialog->show();
    QToolButton* b = tool(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(log.payloads, QList<QByteArray>{QByteArray::fromHex("2A29") + char(channel) + char(0x7F)});
    for (int ch = 0; ch < 22; ++ch)
        QCOMPARE(int(AllData::dcaData[4].member[ch]), ch == channel ? 127 : 0);
    QVERIFY(isMemberLook(b));
}

void TestDca::linkedMember()
{
    dialogtest::FrameLog log(dialog);
    AllData::inputData[2].linkPartner = 3;
    AllData::inputData[3].linkPartner = 2;
    DeviceState::currentChannel = 39;
    dialog->show();
    QTest::mouseClick(dialog->channelButton(2), Qt::LeftButton);
    QCOMPARE(AllData::dcaData[2].member[2], quint8(127));
    QCOMPARE(AllData::dcaData[2].member[3], quint8(127));
    QVERIFY(isMemberLook(dialog->channelButton(3)));
    QTest::mouseClick(dialog->channelButton(3), Qt::LeftButton);
    QCOMPARE(AllData::dcaData[2].member[2], quint8(0));
    QVERIFY(!isMemberLook(dialog->channelButton(2)));
    QCOMPARE(log.payloads, (QList<QByteArray>{hex("2A 27 02 7F"), hex("2A 27 03 00")}));

    // Outputs and effect returns never touch a second button.
    log.payloads.clear();
    QTest::mouseClick(dialog->channelButton(15), Qt::LeftButton);
    QTest::mouseClick(dialog->channelButton(18), Qt::LeftButton);
    int members = 0;
    for (quint8 m : AllData::dcaData[2].member)
        members += m ? 1 : 0;
    QCOMPARE(members, 2);
}

void TestDca::clear()
{
    dialogtest::FrameLog log(dialog);
    for (int ch : {0, 12, 13, 14, 16, 21})
        AllData::dcaData[4].member[ch] = 127;
    AllData::dcaData[3].member[0] = 127;
    DeviceState::currentChannel = 41;
    dialog->show();
    QTest::mouseClick(tool(QStringLiteral("toolButton_Clean")), Qt::LeftButton);
    for (quint8 m : AllData::dcaData[4].member)
        QCOMPARE(m, quint8(0));
    QCOMPARE(AllData::dcaData[3].member[0], quint8(127));
    for (int ch : kButtonChannels)
        QVERIFY(!isMemberLook(dialog->channelButton(ch)));
    QCOMPARE(log.events, QStringList{QStringLiteral("frame 2a 29 64")});
}

void TestDca::mute()
{
    dialogtest::FrameLog log(dialog);
    DeviceState::currentChannel = 38;
    dialog->show();
    QToolButton* m = tool(QStringLiteral("toolButton_DCA_Mute"));
    QVERIFY(!isMuteLook(m));
    QTest::mouseClick(m, Qt::LeftButton);
    QCOMPARE(AllData::dcaData[1].mute, quint8(127));
    QVERIFY(isMuteLook(m));
    AllData::dcaData[1].mute = 3; // any other value counts as muted: one click unmutes
    QTest::mouseClick(m, Qt::LeftButton);
    QCOMPARE(AllData::dcaData[1].mute, quint8(0));
    QVERIFY(!isMuteLook(m));
    QCOMPARE(log.events, (QStringList{QStringLiteral("sync 2,38,0"), QStringLiteral("frame 02 26 7f"),
                                      QStringLiteral("sync 2,38,0"), QStringLiteral("frame 02 26 00")}));
    QVERIFY(log.checksMatch);
}

void TestDca::level_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    QTest::newRow("off") << 0 << QStringLiteral("- ∞") << 12;
    QTest::newRow("0 dB") << 190 << QStringLiteral("0dB") << 9;
    QTest::newRow("top") << 250 << AllData::faderText(250) << 9;
}

void TestDca::level()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, points);
    dialogtest::FrameLog log(dialog);
    AllData::dcaData[5].level = 77;
    DeviceState::currentChannel = 42;
    dialog->show();
    slider()->setValue(value);
    QCOMPARE(int(AllData::dcaData[5].level), value);
    QCOMPARE(label()->text(), text);
    QCOMPARE(label()->font().pointSize(), points);
    QCOMPARE(log.events, (QStringList{QStringLiteral("sync 1,42,0"),
                                      QStringLiteral("frame 01 2a %1").arg(value, 2, 16, QLatin1Char('0'))}));
}

// An echo redraws the current group from the tables, whatever channel it names.
void TestDca::synchronized()
{
    dialogtest::FrameLog log(dialog);
    DeviceState::currentChannel = 37;
    dialog->show();
    DcaGroupData& d = AllData::dcaData[0];

    d.mute = 127;
    dialog->setSynchronized(2, 5, 0);
    QVERIFY(isMuteLook(tool(QStringLiteral("toolButton_DCA_Mute"))));

    d.level = 150;
    dialog->setSynchronized(1, 40, 0);
    QCOMPARE(slider()->value(), 150);
    QCOMPARE(label()->text(), AllData::faderText(150));

    d.member[7] = 127;
    d.member[8] = 127;
    dialog->setSynchronized(42, 37, 7);
    QVERIFY(isMemberLook(dialog->channelButton(7)));
    QVERIFY(!isMemberLook(dialog->channelButton(8))); // only the named member
    dialog->setSynchronized(42, 37, 13);
    dialog->setSynchronized(42, 37, 200);
    dialog->setSynchronized(42, 37, -5);
    QVERIFY(!isMemberLook(dialog->channelButton(8)));
    dialog->setSynchronized(42, 39, 100);
    QVERIFY(isMemberLook(dialog->channelButton(8)));

    // Other codes change nothing; none of it is sent back or announced.
    d.mute = 0;
    dialog->setSynchronized(3, 37, 0);
    QVERIFY(isMuteLook(tool(QStringLiteral("toolButton_DCA_Mute"))));
    QVERIFY(log.events.isEmpty());

    // The operator's controls still act afterwards.
    slider()->setValue(10);
    QCOMPARE(log.payloads, QList<QByteArray>{hex("01 25 0A")});
}

void TestDca::hiddenIgnoresEchoes()
{
    dialogtest::FrameLog log(dialog);
    dialog->show();
    dialog->close();
    QVERIFY(!dialog->isShown());
    AllData::dcaData[0].level = 99;
    AllData::dcaData[0].member[0] = 127;
    dialog->setSynchronized(1, 37, 0);
    dialog->setSynchronized(42, 37, 100);
    QVERIFY(slider()->value() != 99);
    QVERIFY(!isMemberLook(dialog->channelButton(0)));
    // The next showing loads everything.
    dialog->show();
    QCOMPARE(slider()->value(), 99);
    QVERIFY(isMemberLook(dialog->channelButton(0)));
    QVERIFY(log.events.isEmpty());
}

// A whole new state redraws the group on screen; a closed dialog waits for its
// next showing.
void TestDca::reload()
{
    dialogtest::FrameLog log(dialog);
    DeviceState::currentChannel = 38;
    dialog->show();
    DeviceState::currentChannel = 41; // another group chosen elsewhere meanwhile
    DcaGroupData& d = AllData::dcaData[1];
    d.mute = 127;
    d.level = 200;
    d.member[0] = 127;
    d.member[21] = 127;
    dialog->reload();
    QCOMPARE(dialog->currentGroup(), 1);
    QVERIFY(isSelectedGroup(dialog->groupButton(1)));
    QVERIFY(isMuteLook(tool(QStringLiteral("toolButton_DCA_Mute"))));
    QCOMPARE(slider()->value(), 200);
    for (int ch : kButtonChannels)
        QCOMPARE(isMemberLook(dialog->channelButton(ch)), ch == 0 || ch == 21);
    QCOMPARE(DeviceState::currentChannel, 41);
    QVERIFY(log.events.isEmpty());
    // The operator's controls act on the reloaded values.
    QTest::mouseClick(tool(QStringLiteral("toolButton_DCA_Mute")), Qt::LeftButton);
    QCOMPARE(log.payloads, QList<QByteArray>{hex("02 26 00")});

    dialog->close();
    d.level = 20;
    dialog->reload();
    QCOMPARE(slider()->value(), 200);
}

void TestDca::escThenReopen()
{
    main->show();
    DeviceState::currentChannel = 37;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->isShown());
    // What the overview's DCA4 button then does: the dialog opens on DCA4.
    DeviceState::currentChannel = 40;
    if (!dialog->isShown())
        dialog->show();
    QVERIFY(dialog->isShown());
    QCOMPARE(dialog->currentGroup(), 3);
    QVERIFY(isSelectedGroup(dialog->groupButton(3)));
}

void TestDca::destroyedWhileActive_data()
{
    QTest::addColumn<bool>("feedback");
    QTest::addColumn<QString>("focused");
    QTest::newRow("DCA dialog, level slider") << false << QStringLiteral("horizontalSlider_DCA");
    QTest::newRow("feedback dialog, band slider") << true << QStringLiteral("horizontalSlider_DB1");
}

// The active dialog goes with a bound slider focused: its teardown reaches no
// part of it that is gone (the sanitizer build tells), and the field is left
// as it was.
void TestDca::destroyedWhileActive()
{
    QFETCH(bool, feedback);
    QFETCH(QString, focused);
    main->show();
    DeviceState::currentChannel = 37;
    QDialog* d = feedback ? static_cast<QDialog*>(new M_FeedBackDialog(AllData::FirstFeedback, main)) : dialog;
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    auto* s = d->findChild<QSlider*>(focused);
    QVERIFY(s);
    s->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), s);
    const int level = AllData::dcaData[0].level;
    const int gain = AllData::feedbackData[0].gain[0];
    const dialogtest::FrameLog log(d);
    delete d;
    if (!feedback)
        dialog = nullptr;
    QCOMPARE(AllData::dcaData[0].level, level);
    QCOMPARE(AllData::feedbackData[0].gain[0], gain);
    QVERIFY(log.payloads.isEmpty());
}

void TestDca::captions()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(dialog, &change);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("DCA编组"));
    QCOMPARE(tool(QStringLiteral("toolButton_DCA_Mute"))->text(), QStringLiteral("静音"));
    QCOMPARE(tool(QStringLiteral("toolButton_Clean"))->text(), QStringLiteral("清除"));
    QCOMPARE(dialog->channelButton(20)->text(), QStringLiteral("AUX5/6"));
    QCOMPARE(dialog->channelButton(11)->text(), QStringLiteral("CH12"));
}

QTEST_MAIN(TestDca)
#include "tst_dialogs_dca.moc"
