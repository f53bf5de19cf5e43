// The copy dialog: its page for each source, the target toggles, the records
// it copies with the keep and linked-target rules, its one frame, and the
// sources it refuses.

#include "dialogtest.h"

#include "copyview.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using dialogtest::hex;

namespace {

// Looks the button up by object name and returns null if there is none, so renaming a button in
// the form breaks these tests.
QPushButton* button(QWidget* dialog, const QString& name)
{
    return dialog->findChild<QPushButton*>(name);
}

// Channels count from 0 here and from 1 in the form: inputName(0) is Ch1_Btn.
QString inputName(int i) { return QStringLiteral("Ch%1_Btn").arg(i + 1); }

// The position in this list is the AUX index the tests use. Adding 17 gives the channel number, so
// index 2 is AUX3/4, channel 19.
const QStringList kAuxNames{QStringLiteral("Aux1Btn"), QStringLiteral("Aux2Btn"), QStringLiteral("Aux34Btn"),
                            QStringLiteral("Aux56Btn")};

// The choice is read from the green in the button's style sheet, so a change of that colour must
// be made here too.
bool selected(QPushButton* b) { return b->styleSheet().contains(QLatin1String("rgb(41, 83, 41)")); }

// The record a copy gives the target: the source's, with the target's own
// mute, PFL, fader and link.
InputChannelData copiedInput(const InputChannelData& source, const InputChannelData& target)
{
    InputChannelData r = source;
    r.mute = target.mute;
    r.pfl = target.pfl;
    r.fader = target.fader;
    r.linkPartner = target.linkPartner;
    return r;
}

} // namespace

// The records, the copy targets and the current channel are global, so init puts them back before
// each test and builds a new dialog. The usual course is to set the current channel, show the
// dialog, click targets and OK, then compare the tables and the frames sent.
class TestCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void showing_data();
    void showing();
    void toggleAndReopen();
    void inputCopy_data();
    void inputCopy();
    void linkedTarget();
    void sourceIsTargetsPartner();
    void auxCopy_data();
    void auxCopy();
    void refusedSources_data();
    void refusedSources();
    void explicitSourceWhileDcaCurrent();
    void strayTargets();

private:
    void choose(const QList<int>& inputs, const QList<int>& auxes);
    QWidget* owner = nullptr;
    Copyview* dialog = nullptr;
};

void TestCopy::init()
{
    // The defaults come first because fillTables then overwrites the channel records with bytes
    // that differ from channel to channel. A field copied from the wrong place therefore shows. It
    // also leaves the inputs unlinked, so tests that need a link set it themselves.
    AllData::loadDefaults();
    dialogtest::fillTables();
    AllData::copyTargets.clear();
    DeviceState::currentChannel = 0;
    owner = new QWidget;
    dialog = new Copyview(owner);
}

void TestCopy::cleanup()
{
    // The dialog is a child of owner and is deleted with it.
    delete owner;
}

// Clicks toggle, so naming a target twice would take it back. A click on a disabled button does
// nothing, which lets tests try targets the page does not offer.
void TestCopy::choose(const QList<int>& inputs, const QList<int>& auxes)
{
    for (int i : inputs)
        QTest::mouseClick(button(dialog, inputName(i)), Qt::LeftButton);
    for (int i : auxes)
        QTest::mouseClick(button(dialog, kAuxNames.at(i)), Qt::LeftButton);
}

void TestCopy::form()
{
    QCOMPARE(dialog->size(), QSize(476, 160));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->parentWidget(), owner);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
    for (int i = 0; i < 12; ++i) {
        QPushButton* b = button(dialog, inputName(i));
        QVERIFY(b);
        QCOMPARE(b->text(), QStringLiteral("CH%1").arg(i + 1));
        QCOMPARE(b->maximumSize(), QSize(68, 30));
    }
    QCOMPARE(button(dialog, QStringLiteral("Ch7_Btn"))->minimumSize(), QSize(1, 1));
    QCOMPARE(button(dialog, QStringLiteral("Aux34Btn"))->text(), QStringLiteral("AUX3/4"));
    QCOMPARE(button(dialog, QStringLiteral("PushButton_OK"))->size(), QSize(68, 30));
}

void TestCopy::showing_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("enabled"); // of the page's targets
    QStringList allButFifth;
    for (int i = 0; i < 12; ++i)
        if (i != 4)
            allButFifth << inputName(i);
    QTest::newRow("CH5") << 4 << QStringLiteral("page_Input") << QStringLiteral("CH5 Copy to") << allButFifth;
    // The first ten of the eleven names drop CH12, and adding CH5 gives all but CH12. The order
    // does not matter, since the list is only searched.
    QStringList allButLast = allButFifth.mid(0, 10);
    allButLast << inputName(4);
    QTest::newRow("CH12") << 11 << QStringLiteral("page_Input") << QStringLiteral("CH12 Copy to") << allButLast;
    // AUX1 and AUX2 offer each other, and so do the pairs 3/4 and 5/6; a copy does not cross
    // between the two kinds.
    QTest::newRow("AUX1") << 17 << QStringLiteral("page_Output") << QStringLiteral("AUX1") << QStringList{QStringLiteral("Aux2Btn")};
    QTest::newRow("AUX2") << 18 << QStringLiteral("page_Output") << QStringLiteral("AUX2") << QStringList{QStringLiteral("Aux1Btn")};
    QTest::newRow("AUX3/4") << 19 << QStringLiteral("page_Output") << QStringLiteral("AUX3/4") << QStringList{QStringLiteral("Aux56Btn")};
    QTest::newRow("AUX5/6") << 20 << QStringLiteral("page_Output") << QStringLiteral("AUX5/6") << QStringList{QStringLiteral("Aux34Btn")};
    QTest::newRow("DCA1") << 37 << QStringLiteral("page_Output") << QStringLiteral("")
                          << QStringList{QStringLiteral("Aux34Btn"), QStringLiteral("Aux56Btn")};
}

void TestCopy::showing()
{
    QFETCH(int, source);
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QStringList, enabled);
    DeviceState::currentChannel = source;
    // Showing the dialog is what makes it read the current channel, so the channel has to be set
    // before.
    dialog->show();
    QCOMPARE(dialog->findChild<QStackedWidget*>()->currentWidget()->objectName(), page);
    QCOMPARE(dialog->windowTitle(), title);
    const QStringList targets = page == QLatin1String("page_Input")
        ? QStringList{inputName(0), inputName(1), inputName(2), inputName(3), inputName(4), inputName(5),
                      inputName(6), inputName(7), inputName(8), inputName(9), inputName(10), inputName(11)}
        : kAuxNames;
    for (const QString& name : targets) {
        QPushButton* b = button(dialog, name);
        QCOMPARE(b->isEnabled(), enabled.contains(name));
        QVERIFY(!selected(b));
        // The disabled look greys the caption.
        QVERIFY(b->styleSheet().contains(QLatin1String("QPushButton:!enabled")));
        QVERIFY(b->styleSheet().contains(QLatin1String("color: rgb(80,80,80)")));
    }
}

void TestCopy::toggleAndReopen()
{
    dialogtest::FrameLog log(dialog);
    // Takes the bytes of the whole input table, not of one record, so a change to any channel is
    // noticed.
    const QByteArray before = dialogtest::image(AllData::inputData);
    dialog->show();
    QPushButton* ch3 = button(dialog, inputName(2));
    QTest::mouseClick(ch3, Qt::LeftButton);
    QVERIFY(selected(ch3));
    QTest::mouseClick(ch3, Qt::LeftButton);
    QVERIFY(!selected(ch3));
    QTest::mouseClick(button(dialog, inputName(5)), Qt::LeftButton);
    // Toggling is local to the dialog; nothing goes out before OK.
    QVERIFY(log.payloads.isEmpty());

    // Reopening forgets every choice: OK then copies nothing.
    dialog->close();
    dialog->show();
    QVERIFY(!selected(button(dialog, inputName(5))));
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(log.payloads.isEmpty());
    QVERIFY(AllData::copyTargets.isEmpty());
    QCOMPARE(dialogtest::image(AllData::inputData), before);
}

void TestCopy::inputCopy_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QList<int>>("targets"); // clicked in this order
    QTest::addColumn<QByteArray>("payload");
    // The payload is F6, the source, then the targets in ascending order whatever the order of the
    // clicks: 6 and 2 give 02 06. Channels count from 0, so CH12 is 0B.
    QTest::newRow("CH1 to CH3 and CH7") << 0 << QList<int>{6, 2} << hex("F6 00 02 06");
    QTest::newRow("CH12 to CH1") << 11 << QList<int>{0} << hex("F6 0B 00");
    QTest::newRow("CH6 to all") << 5 << QList<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}
                                << hex("F6 05 00 01 02 03 04 06 07 08 09 0A 0B");
    QTest::newRow("nothing") << 3 << QList<int>{} << QByteArray();
}

void TestCopy::inputCopy()
{
    QFETCH(int, source);
    QFETCH(QList<int>, targets);
    QFETCH(QByteArray, payload);
    dialogtest::FrameLog log(dialog);
    InputChannelData expected[AllData::InputCount];
    std::copy(std::begin(AllData::inputData), std::end(AllData::inputData), expected);
    // The expected records are worked out before the dialog runs, while the table still holds the
    // originals. No row has its source among its targets, so the order of the loop does not
    // matter.
    for (int t : targets)
        expected[t] = copiedInput(AllData::inputData[source], AllData::inputData[t]);

    DeviceState::currentChannel = source;
    dialog->show();
    choose(targets, {});
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);

    QVERIFY(!dialog->isVisible());
    // An empty payload in the row stands for no frame at all, not for a frame without content.
    QCOMPARE(log.payloads, payload.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{payload});
    QVERIFY(log.checksMatch);
    // After the two leading bytes the payload is just the targets, and the same bytes must be left
    // in copyTargets.
    QCOMPARE(AllData::copyTargets, payload.mid(2));
    // All channels are compared, so the source and the channels not chosen must come through
    // unchanged. Hex makes a mismatch readable.
    for (int ch = 0; ch < AllData::InputCount; ++ch)
        QCOMPARE(dialogtest::image(AllData::inputData[ch]).toHex(), dialogtest::image(expected[ch]).toHex());
}

void TestCopy::linkedTarget()
{
    dialogtest::FrameLog log(dialog);
    // A link is stored in both records, each naming the other by index.
    AllData::inputData[2].linkPartner = 3;
    AllData::inputData[3].linkPartner = 2;
    const InputChannelData source = AllData::inputData[0];
    const InputChannelData ch3 = AllData::inputData[2];
    const InputChannelData ch4 = AllData::inputData[3];

    dialog->show();
    choose({2}, {});
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);

    const InputChannelData newCh3 = copiedInput(source, ch3);
    QCOMPARE(dialogtest::image(AllData::inputData[2]), dialogtest::image(newCh3));
    // The partner follows CH3 but keeps its delay, pan, assignment and link.
    InputChannelData newCh4 = newCh3;
    newCh4.delay = ch4.delay;
    newCh4.pan = ch4.pan;
    newCh4.assignL = ch4.assignL;
    newCh4.assignR = ch4.assignR;
    newCh4.linkPartner = 2;
    QCOMPARE(dialogtest::image(AllData::inputData[3]), dialogtest::image(newCh4));
    // The partner ends up with the fader that CH3 kept, not with the source's and not with its
    // own.
    QCOMPARE(AllData::inputData[3].fader, ch3.fader);
    // The frame names only the chosen CH3, although the table changed for CH4 as well.
    QCOMPARE(log.payloads, QList<QByteArray>{hex("F6 00 02")});
}

// CH1 is copied to CH2, its own partner. CH2 takes CH1's record but keeps its mute, PFL and fader,
// and then CH1, following its partner, takes over those three from CH2. The rest of CH1 is what it
// was, link included.
void TestCopy::sourceIsTargetsPartner()
{
    AllData::inputData[0].linkPartner = 1;
    AllData::inputData[1].linkPartner = 0;
    const InputChannelData ch1 = AllData::inputData[0];
    const InputChannelData ch2 = AllData::inputData[1];
    dialog->show();
    choose({1}, {});
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);

    QCOMPARE(dialogtest::image(AllData::inputData[1]), dialogtest::image(copiedInput(ch1, ch2)));
    InputChannelData newCh1 = ch1;
    newCh1.mute = ch2.mute;
    newCh1.pfl = ch2.pfl;
    newCh1.fader = ch2.fader;
    QCOMPARE(dialogtest::image(AllData::inputData[0]), dialogtest::image(newCh1));
}

void TestCopy::auxCopy_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target"); // AUX index 0..3
    QTest::addColumn<QByteArray>("payload");
    // The bytes are channel numbers in hex: 13 is 19, AUX3/4, and 14 is 20, AUX5/6.
    QTest::newRow("AUX3/4 to AUX5/6") << 19 << 3 << hex("F6 13 14");
    QTest::newRow("AUX5/6 to AUX3/4") << 20 << 2 << hex("F6 14 13");
    QTest::newRow("AUX1 to AUX2") << 17 << 1 << hex("F6 11 12");
    QTest::newRow("AUX2 to AUX1") << 18 << 0 << hex("F6 12 11");
}

void TestCopy::auxCopy()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(QByteArray, payload);
    dialogtest::FrameLog log(dialog);
    const QByteArray inputs = dialogtest::image(AllData::inputData);
    OutputChannelData expected[AllData::OutputCount];
    std::copy(std::begin(AllData::outputData), std::end(AllData::outputData), expected);
    OutputChannelData& t = expected[target];
    // Channel 17 is the first output record, so the source's index is source - 17. The assignment
    // replaces the whole record, which is why the three kept fields are read back from the
    // untouched table.
    t = AllData::outputData[source - 17];
    t.mute = AllData::outputData[target].mute;
    t.pfl = AllData::outputData[target].pfl;
    t.fader = AllData::outputData[target].fader;

    DeviceState::currentChannel = source;
    dialog->show();
    choose({}, {target});
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);

    QCOMPARE(log.payloads, QList<QByteArray>{payload});
    QCOMPARE(AllData::copyTargets, payload.mid(2));
    for (int o = 0; o < AllData::OutputCount; ++o)
        QCOMPARE(dialogtest::image(AllData::outputData[o]).toHex(), dialogtest::image(expected[o]).toHex());
    // An AUX copy must leave the input records alone.
    QCOMPARE(dialogtest::image(AllData::inputData), inputs);
}

// Sources that work are 0 to 11 and 17 to 20. The rows take channels from the gap between these
// ranges, just above them, and from the DCA groups.
void TestCopy::refusedSources_data()
{
    QTest::addColumn<int>("source");
    QTest::newRow("digital input") << 12;
    QTest::newRow("FX2") << 16;
    QTest::newRow("MAIN") << 21;
    QTest::newRow("DCA1") << 37;
    QTest::newRow("DCA6") << 42;
}

// Shown for a channel it cannot copy from, OK closes without effect.
void TestCopy::refusedSources()
{
    QFETCH(int, source);
    dialogtest::FrameLog log(dialog);
    const QByteArray inputs = dialogtest::image(AllData::inputData);
    const QByteArray outputs = dialogtest::image(AllData::outputData);
    // The dialog is first shown for CH5, so it has a page and title to fall back on. For the
    // refused inputs 12 and 16 it must then keep that title.
    DeviceState::currentChannel = 4;
    dialog->show();
    dialog->close();
    DeviceState::currentChannel = source;
    dialog->show();
    if (source < 17)
        QCOMPARE(dialog->windowTitle(), QStringLiteral("CH5 Copy to")); // unchanged
    // Targets of both kinds are clicked, so the refusal is tested whichever page is up.
    choose({0, 2}, {2, 3});
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(log.payloads.isEmpty());
    QVERIFY(AllData::copyTargets.isEmpty());
    QCOMPARE(dialogtest::image(AllData::inputData), inputs);
    QCOMPARE(dialogtest::image(AllData::outputData), outputs);
}

// An editor passes its own channel: a DCA group made current by the DCA
// dialog does not void the copy, and stays current.
void TestCopy::explicitSourceWhileDcaCurrent()
{
    dialogtest::FrameLog log(dialog);
    DeviceState::currentChannel = 40;
    const InputChannelData expected = copiedInput(AllData::inputData[3], AllData::inputData[8]);
    // execFor blocks in an event loop of its own. The zero timer fires inside that loop, and its
    // click on OK closes the dialog and lets execFor return.
    QTimer::singleShot(0, dialog, [this] {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("CH4 Copy to"));
        QVERIFY(!button(dialog, inputName(3))->isEnabled());
        choose({8}, {});
        QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);
    });
    dialog->execFor(3);
    QCOMPARE(log.payloads, QList<QByteArray>{hex("F6 03 08")});
    QVERIFY(log.checksMatch);
    QCOMPARE(dialogtest::image(AllData::inputData[8]), dialogtest::image(expected));
    QCOMPARE(DeviceState::currentChannel, 40);
    // The source passed to execFor counts for that one run. Afterwards the dialog follows the
    // current channel again, here 40.
    QCOMPARE(dialog->sourceChannel(), 40);

    // The AUX side the same way.
    QTimer::singleShot(0, dialog, [this] {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("AUX2"));
        choose({}, {0});
        QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);
    });
    dialog->execFor(18);
    // The log already holds the frame of the first copy, so only the last one is looked at.
    QCOMPARE(log.payloads.last(), hex("F6 12 11"));
    QCOMPARE(DeviceState::currentChannel, 40);
}

// Targets set by other means than the page's enabled buttons: the source
// itself, the other AUX pair, indices out of range.
void TestCopy::strayTargets()
{
    dialogtest::FrameLog log(dialog);
    const QByteArray inputs = dialogtest::image(AllData::inputData);
    const QByteArray outputs = dialogtest::image(AllData::outputData);
    DeviceState::currentChannel = 2;
    dialog->show();
    // The slots are called by name, past the buttons. QVERIFY only confirms that the call went
    // through; 2 is the source itself and the others are no input channel, so OK has nothing to
    // copy.
    for (int i : {2, -1, 12, 1000})
        QVERIFY(QMetaObject::invokeMethod(dialog, "CopyChINSlot", Q_ARG(int, i)));
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);
    QVERIFY(log.payloads.isEmpty());
    QCOMPARE(dialogtest::image(AllData::inputData), inputs);

    DeviceState::currentChannel = 17;
    dialog->show();
    // For AUX1 the one valid target would be 1. Index 0 is the source, 2 and 3 are the stereo
    // pairs, and -1 and 4 are out of range.
    for (int i : {0, 2, 3, -1, 4})
        QVERIFY(QMetaObject::invokeMethod(dialog, "CopyChOutSlot", Q_ARG(int, i)));
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);
    QVERIFY(log.payloads.isEmpty());
    QCOMPARE(dialogtest::image(AllData::outputData), outputs);

    // The source changed between showing and OK: the new source is skipped.
    DeviceState::currentChannel = 0;
    dialog->show();
    choose({5, 6}, {});
    // OK reads the source anew. CH6 was chosen as a target and is now the source, so it drops out
    // and only CH7 is left: F6 05 06.
    DeviceState::currentChannel = 5;
    QTest::mouseClick(button(dialog, QStringLiteral("PushButton_OK")), Qt::LeftButton);
    QCOMPARE(log.payloads, QList<QByteArray>{hex("F6 05 06")});
}

QTEST_MAIN(TestCopy)
#include "tst_dialogs_copy.moc"
