// The mono input page against the console emulator over loopback TCP: the
// editor's frames reach the console's records, the console's echoes reach the
// page, and the stereo-link message is a state whichever side sends it first.

#include "../e2e/e2esupport.h"
#include "testtime.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "inputview.h"
#include "mainwindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include "editorfixture.h"
#include "promptrecorder.h"

using e2e::hex;

namespace {

// Waits until the window has handled everything the console sent before: a
// console-side change of the main fader (in both records) lands last.
bool sync(e2e::Rig& rig, int value)
{
    if (!rig.emulator.command(QStringLiteral("echo 1 21 0 %1").arg(value)))
        return false;
    return QTest::qWaitFor([value] { return AllData::outputData[4].fader == value; }, testtime::ceiling(5000));
}

bool linked(int a, int b)
{
    return AllData::inputData[a].linkPartner == b && AllData::inputData[b].linkPartner == a;
}

} // namespace

class InputsE2e : public QObject
{
    Q_OBJECT

private slots:
    void editAndLinkAgainstTheConsole();
};

void InputsE2e::editAndLinkAgainstTheConsole()
{
    QString why;
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    AllData::linkMode = 0;

    // The page wired to the link and the dispatcher as the workspace wires it.
    EditorFixture<InputView> page(1400, 700, false);
    QObject::connect(page.editor, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                     communication::CommunicationExecute::getInstance(), SLOT(onWrite(QByteArray,QByteArray)));
    QObject::connect(rig.window, SIGNAL(setSynchronized_sign(int,int,int)), page.editor,
                     SLOT(setSynchronized(int,int,int)));
    PromptRecorder prompts;
    page.show(2);

    page.widget<QSlider>("horizontalSlider_Gain")->setValue(40);
    page.widget<QSlider>("horizontalSlider_DB2")->setValue(170);
    page.widget<QSlider>("horizontalSlider_Start_time_Gate")->setValue(77);
    page.widget<QSlider>("horizontalSlider_Pan_AUX1")->setValue(AllData::inputData[2].auxPan[2] == 60 ? 61 : 60);
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    page.widget<QToolButton>("toolButton_Link")->click();
    QVERIFY(linked(2, 3));
    QTRY_COMPARE_WITH_TIMEOUT(rig.tap->countFromPc(hex("FB 02 03")), 1, testtime::ceiling(5000));
    QVERIFY(sync(rig, 11));
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    QCOMPARE(AllData::inputData[3].gain, 40);
    QCOMPARE(AllData::inputData[3].gateAttack, 77);

    // The console echoes the operator's link: it stays linked, the button keeps its look.
    QVERIFY(rig.emulator.command(QStringLiteral("console FB0203")));
    QVERIFY(sync(rig, 12));
    QVERIFY(linked(2, 3));
    QCOMPARE(page.widget<QToolButton>("toolButton_Link")->styleSheet(), QString::fromLatin1(InputEditors::onLook));
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));

    // A console-side echo shows on the page.
    QVERIFY(rig.emulator.command(QStringLiteral("echo 25 2 0 20")));
    QTRY_COMPARE_WITH_TIMEOUT(page.widget<QLabel>("label_Gain")->text(), AllData::inputGainText(20), testtime::ceiling(5000));
    QCOMPARE(page.widget<QSlider>("horizontalSlider_Gain")->value(), 20);
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));

    // The other order: the console unlinks and links first, then repeats itself.
    QVERIFY(rig.emulator.command(QStringLiteral("console FB0264")));
    QVERIFY(sync(rig, 13));
    QCOMPARE(AllData::inputData[2].linkPartner, 100);
    QCOMPARE(AllData::inputData[3].linkPartner, 100);
    QCOMPARE(page.widget<QToolButton>("toolButton_Link")->styleSheet(), QString::fromLatin1(InputEditors::offLook));
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    for (int round = 0; round < 2; ++round) {
        QVERIFY(rig.emulator.command(QStringLiteral("console FB0203")));
        QVERIFY(sync(rig, 14 + round));
        QVERIFY(linked(2, 3));
    }
    QCOMPARE(page.widget<QToolButton>("toolButton_Link")->styleSheet(), QString::fromLatin1(InputEditors::onLook));
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    QVERIFY(page.payloads().size() >= 4); // the page only sent its own edits
    for (const QByteArray& p : page.payloads())
        QCOMPARE(int(quint8(p[1])), 2);
}

QTEST_MAIN(InputsE2e)
#include "tst_inputs_e2e.moc"
