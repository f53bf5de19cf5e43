// The three dialogs in the real window against the console emulator over
// loopback TCP: a scene stored and recalled, the state exported and imported,
// the window busy while the console's state is on its way, a copy confirmed by
// the console, a DCA member the console keeps.

#include "dialogtest.h"
#include "testtime.h"
#include "e2esupport.h"
#include "promptrecorder.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "copyview.h"
#include "dca.h"
#include "load_save.h"
#include "m_selectview.h"
#include "mainwindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

using dialogtest::hex;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool consoleSent(const e2e::Rig& rig, const QByteArray& payload)
{
    for (const e2e::WireEvent& e : rig.tap->toPc())
        if (!e.ack && e.payload == payload)
            return true;
    return false;
}

Load_Save* openScenes(e2e::Rig& rig, const char* action)
{
    e2e::invoke(rig.window, action);
    Load_Save* d = rig.window->findChild<Load_Save*>();
    return d && d->isVisible() ? d : nullptr;
}

} // namespace

class E2eDialogs : public QObject
{
    Q_OBJECT

private slots:
    void storeAndRecallScene();
    void exportAndImport();
    void busyWhileTheStateComes_data();
    void busyWhileTheStateComes();
    void copyChannels();
    void assignToDca();
    void consoleSetsDcaLevel();
};

void E2eDialogs::storeAndRecallScene()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    PromptRecorder prompts;

    Load_Save* scenes = openScenes(rig, "Actoin_Save");
    QVERIFY(scenes);
    QCOMPARE(scenes->windowTitle(), QStringLiteral("保存"));
    QTest::mouseClick(scenes->modeButton(6), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("F3 00 07")), 1, testtime::ceiling(5000));
    // The console has taken the store before anything changes on its side.
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->acknowledged(hex("F3 00 07")), testtime::ceiling(5000));
    QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), QStringList{QStringLiteral("保存模式完成！")}, testtime::ceiling(5000));
    QCOMPARE(prompts.boxes.first().parent, static_cast<QWidget*>(rig.window));
    const QByteArray stored = AllData::getStateData();

    // Faders moved on the console after the store.
    QVERIFY(rig.emulator.command(QStringLiteral("echo 1 2 0 33")));
    QVERIFY(rig.emulator.command(QStringLiteral("echo 1 17 0 44")));
    QTRY_VERIFY_WITH_TIMEOUT(AllData::inputData[2].fader == 33 && AllData::outputData[0].fader == 44, testtime::ceiling(5000));
    QVERIFY(AllData::getStateData() != stored);

    scenes = openScenes(rig, "Actoin_Load");
    QVERIFY(scenes);
    QCOMPARE(scenes->windowTitle(), QStringLiteral("调用"));
    QTest::mouseClick(scenes->modeButton(6), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("F3 01 07")), 1, testtime::ceiling(5000));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::getStateData().toHex(), stored.toHex(), testtime::ceiling(5000));
    QCOMPARE(AllData::userMode, 7);
    QCOMPARE(rig.emulator.state().toHex(), stored.toHex());
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));

    scenes = openScenes(rig, "Actoin_Load");
    QVERIFY(scenes);
    QCOMPARE(scenes->highlightedMode(), 7);
}

void E2eDialogs::exportAndImport()
{
    // A random state holds values outside their ranges, which an import refuses:
    // start from the factory state with a few settings of the console's own.
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    QVERIFY(rig.emulator.command(QStringLiteral("echo 1 3 0 77")));
    QVERIFY(rig.emulator.command(QStringLiteral("echo 1 18 0 201")));
    QTRY_VERIFY_WITH_TIMEOUT(AllData::inputData[3].fader == 77 && AllData::outputData[1].fader == 201, testtime::ceiling(5000));
    PromptRecorder prompts;
    const QString path = QDir::current().filePath(QStringLiteral("data/whole.qv"));

    prompts.fileAnswers << path;
    Load_Save* scenes = openScenes(rig, "Actoin_Save");
    QVERIFY(scenes);
    QTest::mouseClick(scenes->modeButton(100), Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("数据保存完成!")});
    const QByteArray exported = readFile(path);
    QCOMPARE(exported, AllData::getStateData());

    QVERIFY(rig.emulator.command(QStringLiteral("echo 1 5 0 12")));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::inputData[5].fader, 12, testtime::ceiling(5000));
    QVERIFY(rig.emulator.state() != exported);

    prompts.fileAnswers << path;
    scenes = openScenes(rig, "Actoin_Load");
    QVERIFY(scenes);
    QTest::mouseClick(scenes->modeButton(100), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("F2 00") + exported), 1, testtime::ceiling(5000));
    // The console takes the image; the dump the window asks for next loads it.
    QTRY_COMPARE_WITH_TIMEOUT(AllData::getStateData().toHex(), exported.toHex(), testtime::ceiling(5000));
    QCOMPARE(rig.emulator.state().toHex(), exported.toHex());
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(AllData::inputData[ch].linkPartner, 100);
}

void E2eDialogs::busyWhileTheStateComes_data()
{
    QTest::addColumn<bool>("import"); // else a recall of scene 7
    QTest::addColumn<bool>("answered");
    QTest::newRow("recall") << false << true;
    QTest::newRow("import") << true << true;
    QTest::newRow("import, the dump never comes") << true << false;
}

// From the recall or the upload until the console's state is applied the
// operator's edits are refused; afterwards the console and the editor agree.
void E2eDialogs::busyWhileTheStateComes()
{
    QFETCH(bool, import);
    QFETCH(bool, answered);
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    PromptRecorder prompts;
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    QVERIFY(overview && overview->isVisible());
    QLabel* overlay = e2e::busyOverlay(rig.window);
    QVERIFY(overlay);

    // The state to come back: scene 7 or a file, then changed on the console.
    const QString path = QDir::current().filePath(QStringLiteral("data/busy.qv"));
    prompts.fileAnswers << path;
    Load_Save* scenes = openScenes(rig, "Actoin_Save");
    QVERIFY(scenes);
    QTest::mouseClick(scenes->modeButton(import ? 100 : 6), Qt::LeftButton);
    const QByteArray saved = AllData::getStateData();
    if (!import)
        QTRY_VERIFY_WITH_TIMEOUT(rig.tap->acknowledged(hex("F3 00 07")), testtime::ceiling(5000));
    QVERIFY(rig.emulator.command(QStringLiteral("echo 1 5 0 12")));
    QTRY_COMPARE_WITH_TIMEOUT(AllData::inputData[5].fader, 12, testtime::ceiling(5000));
    QVERIFY(AllData::getStateData() != saved);

    QVERIFY(rig.emulator.command(QStringLiteral("hold on"), QStringLiteral("ok hold")));
    const int sentBefore = rig.tap->framesFromPc().size();
    prompts.fileAnswers << path;
    scenes = openScenes(rig, "Actoin_Load");
    QVERIFY(scenes);
    QTest::mouseClick(scenes->modeButton(import ? 100 : 6), Qt::LeftButton);
    const QByteArray request = import ? hex("FF F2 00") : hex("F3 01 07");
    QTRY_VERIFY_WITH_TIMEOUT(rig.tap->acknowledged(request), testtime::ceiling(5000));

    // The console has the request and has not answered yet.
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), QStringLiteral("正在初始化数据，请稍等。"));
    QVERIFY(!rig.window->isEnabled());
    const QByteArray tables = e2e::editorDump();
    QTest::mouseClick(overview->muteButton(4), Qt::LeftButton);
    QTest::mouseClick(overview->dcaMuteButton(40), Qt::LeftButton);
    QSlider* dcaFader = overview->dcaFaderSlider(40);
    QTest::mouseClick(dcaFader, Qt::LeftButton, Qt::NoModifier, QPoint(dcaFader->width() / 2, 2));
    QCOMPARE(e2e::dumpDifference(e2e::editorDump(), tables), QString());
    // Since the request only the upload, polls and heartbeats went out.
    QSet<QByteArray> allowed{request, hex("F5 7F"), hex("FA")};
    if (import)
        allowed << hex("F2 00") + saved;
    const auto onlyAllowedSent = [&] {
        for (const QByteArray& p : rig.tap->framesFromPc().mid(sentBefore))
            if (!allowed.contains(p))
                return false;
        return true;
    };
    QVERIFY(onlyAllowedSent());

    if (!answered) {
        QTRY_VERIFY_WITH_TIMEOUT(prompts.texts().contains(QStringLiteral("通信超时，请检查相应的接口 !")), testtime::ceiling(20000));
        QVERIFY(!rig.online());
        QVERIFY(rig.window->isEnabled());
        QVERIFY(!overlay->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
        QVERIFY(onlyAllowedSent());
        QVERIFY(rig.emulator.command(QStringLiteral("hold off"), QStringLiteral("ok hold")));
        return;
    }
    QVERIFY(rig.emulator.command(QStringLiteral("hold off"), QStringLiteral("ok hold")));
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->isEnabled() && !overlay->isVisible(), testtime::ceiling(8000));
    QVERIFY(rig.online());
    QVERIFY(onlyAllowedSent());
    QCOMPARE(AllData::getStateData().toHex(), saved.toHex());
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    // The operator's controls act again.
    const int mute = AllData::inputData[4].mute;
    QTest::mouseClick(overview->muteButton(4), Qt::LeftButton);
    QVERIFY(AllData::inputData[4].mute != mute);
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    QCOMPARE(rig.boxes->texts(), QStringList{QStringLiteral("数据更新完成!")});
    QCOMPARE(prompts.texts(), QStringList{import ? QStringLiteral("数据保存完成!") : QStringLiteral("保存模式完成！")});
}

void E2eDialogs::copyChannels()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0"), QStringLiteral("--random-state"),
                       QStringLiteral("5")}));
    QVERIFY(rig.connectOnline());
    PromptRecorder prompts;
    // The mono input editor's copy dialog, wired as the editor relays it.
    Copyview copy(rig.window);
    QVERIFY(QObject::connect(&copy, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                             communication::CommunicationExecute::getInstance(), SLOT(onWrite(QByteArray,QByteArray))));
    const InputChannelData ch1 = AllData::inputData[0];

    DeviceState::currentChannel = 0;
    copy.show();
    QTest::mouseClick(copy.findChild<QPushButton*>(QStringLiteral("Ch3_Btn")), Qt::LeftButton);
    QTest::mouseClick(copy.findChild<QPushButton*>(QStringLiteral("Ch7_Btn")), Qt::LeftButton);
    QTest::mouseClick(copy.findChild<QPushButton*>(QStringLiteral("PushButton_OK")), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("F6 00 02 06")), 1, testtime::ceiling(5000));
    QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), QStringList{QStringLiteral("复制完成! ")}, testtime::ceiling(5000));
    QCOMPARE(AllData::inputData[2].gain, ch1.gain);
    QCOMPARE(AllData::inputData[6].eqFreq[2], ch1.eqFreq[2]);
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
}

void E2eDialogs::assignToDca()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    QVERIFY(QMetaObject::invokeMethod(rig.window, "enterInterface", Q_ARG(int, 40)));
    DCA* dca = rig.window->findChild<DCA*>();
    QVERIFY(dca && dca->isVisible());
    QCOMPARE(dca->currentGroup(), 3);
    AllData::inputData[2].linkPartner = 100;
    QCOMPARE(AllData::dcaData[3].member[2], quint8(0));

    QTest::mouseClick(dca->channelButton(2), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("2A 28 02 7F")), 1, testtime::ceiling(5000));
    QTRY_VERIFY_WITH_TIMEOUT(consoleSent(rig, hex("2A 28 02 7F")), testtime::ceiling(5000));
    QCOMPARE(AllData::dcaData[3].member[2], quint8(127));
    QVERIFY(dca->channelButton(2)->styleSheet().contains(QLatin1String("rgb(41, 83, 41)")));

    // A level set on the overview's DCA strip reaches the open dialog.
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    QVERIFY(overview);
    AllData::dcaData[3].level = 123;
    emit overview->Synchronized_sign(1, 40, 0);
    QCOMPARE(dca->findChild<QSlider*>(QStringLiteral("horizontalSlider_DCA"))->value(), 123);
    dca->close();

    // The console keeps the member: a fresh connection's dump brings it back.
    AllData::dcaData[3].member[2] = 0;
    rig.connectAction();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
    rig.boxes->boxes.clear();
    QVERIFY(rig.connectOnline());
    QCOMPARE(AllData::dcaData[3].member[2], quint8(127));
}

// A DCA level moved on the console's own panel: the tables take it, the open
// dialog and the overview's strip follow, nothing goes back, and the editor's
// dump and whole-state image equal the console's.
void E2eDialogs::consoleSetsDcaLevel()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0"), QStringLiteral("--random-state"),
                       QStringLiteral("7")}));
    QVERIFY(rig.connectOnline());
    QVERIFY(QMetaObject::invokeMethod(rig.window, "enterInterface", Q_ARG(int, 40)));
    DCA* dca = rig.window->findChild<DCA*>();
    QVERIFY(dca && dca->isVisible());
    QCOMPARE(dca->currentGroup(), 3);
    M_SelectView* overview = rig.window->findChild<M_SelectView*>();
    QSlider* dialogFader = dca->findChild<QSlider*>(QStringLiteral("horizontalSlider_DCA"));
    QLabel* dialogLabel = dca->findChild<QLabel*>(QStringLiteral("label_DCA_Vol"));
    const int untouched = AllData::dcaData[0].level;

    const struct { int group; int level; } moves[] = {{3, 0}, {3, 201}, {5, 17}};
    for (const auto& m : moves) {
        const int level = AllData::dcaData[m.group].level == m.level ? m.level + 1 : m.level;
        const QByteArray echo = hex("01") + char(37 + m.group) + char(level);
        QVERIFY(rig.emulator.command(QStringLiteral("console ") + QString::fromLatin1(echo.toHex())));
        QTRY_COMPARE_WITH_TIMEOUT(int(AllData::dcaData[m.group].level), level, testtime::ceiling(5000));
        QCOMPARE(overview->dcaFaderSlider(37 + m.group)->value(), level);
        QCOMPARE(overview->dcaFaderLabel(37 + m.group)->text(),
                 level == 0 ? QStringLiteral("- ∞") : AllData::faderText(level));
        if (m.group == 3) {
            QCOMPARE(dialogFader->value(), level);
            QCOMPARE(dialogLabel->text(), overview->dcaFaderLabel(40)->text());
        }
        QString why;
        QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
        QCOMPARE(rig.emulator.state().toHex(), AllData::getStateData().toHex());
        QCOMPARE(rig.tap->countFromPc(echo), 0);
    }
    // The dialog keeps its own group.
    QCOMPARE(dialogFader->value(), int(AllData::dcaData[3].level));
    QCOMPARE(int(AllData::dcaData[0].level), untouched);
    dca->close();
}

QTEST_MAIN(E2eDialogs)
#include "tst_dialogs_e2e.moc"
