// The three dialogs in the real window against the console emulator over
// loopback TCP: a scene stored and recalled, the state exported and imported,
// a copy confirmed by the console, a DCA member the console keeps.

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
#include <QPushButton>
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
    void copyChannels();
    void assignToDca();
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
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("保存模式完成！")});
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
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0"), QStringLiteral("--random-state"),
                       QStringLiteral("3")}));
    QVERIFY(rig.connectOnline());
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

QTEST_MAIN(E2eDialogs)
#include "tst_dialogs_e2e.moc"
