// The effects page against the console emulator over loopback TCP: recall a
// preset, change a block parameter, export the engine to a file and load it
// back; after each step the emulator's records equal the editor's tables.
#include "e2esupport.h"
#include "testtime.h"

#include "alldata.h"
#include "chartview.h"
#include "communicationexecute.h"
#include "eff_view.h"
#include "fxtestsupport.h"
#include "loadfxmode.h"
#include "mainwindow.h"
#include "promptrecorder.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QFile>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

bool consoleAnswered(e2e::Rig& rig, const QByteArray& prefix, int count)
{
    return QTest::qWaitFor([&] {
        int n = 0;
        for (const e2e::WireEvent& e : rig.tap->toPc())
            n += !e.ack && e.payload.startsWith(prefix);
        return n >= count;
    }, testtime::ceiling(8000));
}

void inDialog(EFF_View& page, const std::function<void(LoadFxMode*)>& action)
{
    LoadFxMode* dialog = page.presetDialog();
    QTimer::singleShot(0, dialog, [dialog, action] { action(dialog); });
    page.findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"))->click();
}

void saveMenu(EFF_View& page, const QString& text)
{
    for (QAction* a : page.saveMenu()->actions())
        if (a->text() == text)
            a->trigger();
}

// Whether the console has acknowledged the last frame from the PC starting with prefix.
bool consoleAcknowledged(e2e::Rig& rig, const QByteArray& prefix)
{
    QByteArray last;
    for (const QByteArray& p : rig.tap->framesFromPc())
        if (p.startsWith(prefix))
            last = p;
    return !last.isEmpty() && rig.tap->acknowledged(last);
}

// Notes with each box whether the frame the action waits for had been
// acknowledged on the wire by then.
class AckedWhenTold : public PromptRecorder
{
public:
    QMessageBox::StandardButton box(const Prompts::Box& b) override
    {
        acked << (awaited && awaited());
        return PromptRecorder::box(b);
    }
    void clear()
    {
        boxes.clear();
        acked.clear();
    }
    std::function<bool()> awaited;
    QList<bool> acked;
};

} // namespace

class EffectsE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fxtest::quietStyleWarnings(); }
    void presetBlockAndFile();
};

void EffectsE2e::presetBlockAndFile()
{
    QString why;
    e2e::Rig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connectOnline());
    QVERIFY(e2e::syncWithConsole(rig, 11));

    // The workspace's wiring for the effects page.
    QWidget host;
    host.resize(1400, 600);
    auto* chart = new Chartview(&host);
    chart->setGeometry(0, 0, 1400, 220);
    auto* page = new EFF_View(chart, &host);
    page->setGeometry(0, 220, 1400, 380);
    QObject::connect(page, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                     communication::CommunicationExecute::getInstance(), SLOT(onWrite(QByteArray,QByteArray)));
    QObject::connect(rig.window, SIGNAL(setSynchronized_sign(int,int,int)), page, SLOT(setSynchronized(int,int,int)));
    QObject::connect(rig.window, SIGNAL(FxModeChange()), page, SLOT(onParamInit()));
    host.show();
    DeviceState::currentChannel = 15;
    page->loadChannel(15);
    AckedWhenTold prompts;

    // Recall factory preset 9: the console loads it and reports the engine's effect
    // section; the recall is told done once the console has acknowledged it.
    prompts.awaited = [&rig] { return consoleAcknowledged(rig, fxtest::bytes({ 0x1F, 15, 9 })); };
    inDialog(*page, [](LoadFxMode* d) { d->modeButton(8)->click(); });
    QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), QStringList{ "调用完成!" }, testtime::ceiling(5000));
    QCOMPARE(prompts.acked, QList<bool>{ true });
    QVERIFY(consoleAnswered(rig, fxtest::bytes({ 0xF2, 0xA0, 15, 0 }), 1));
    QVERIFY(e2e::syncWithConsole(rig, 12));
    QCOMPARE(rig.tap->countFromPc(fxtest::bytes({ 0x1F, 15, 9 })), 1);
    QCOMPARE(int(AllData::fxData[0].presetNumber), 9);
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("comboBox_Reverb"))->currentIndex(),
             int(AllData::fxData[0].blockType[3]));
    QCOMPARE(page->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"))->text(), QStringLiteral("混响+延时 1"));

    // A block parameter: the console applies it and echoes it back.
    auto* level = page->findChild<QSlider*>(QStringLiteral("horizontalSlider_Reverb_LevelDel"));
    level->setEnabled(true);
    const int wanted = AllData::fxData[0].reverbDelayParams[8] == 77 ? 78 : 77;
    level->setValue(wanted);
    QVERIFY(e2e::syncWithConsole(rig, 13));
    QCOMPARE(rig.tap->countFromPc(fxtest::bytes({ 0x20, 15, 3, 8, wanted })), 1);
    QCOMPARE(int(AllData::fxData[0].reverbDelayParams[8]), wanted);
    QCOMPARE(level->value(), wanted);
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));

    // Store as user mode 7.
    prompts.clear();
    prompts.awaited = [&rig] { return consoleAcknowledged(rig, fxtest::bytes({ 0x21, 15, 27 })); };
    saveMenu(*page, QStringLiteral("User-7"));
    QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), QStringList{ "成功保存到效果模式7!" }, testtime::ceiling(5000));
    QCOMPARE(prompts.acked, QList<bool>{ true });

    // Export, change the engine, load the file back: both uploads reach the console.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fx1.fx"));
    prompts.clear();
    prompts.fileAnswers << path;
    saveMenu(*page, QStringLiteral("导出到电脑"));
    QCOMPARE(prompts.texts(), QStringList{ "数据保存完成!" });
    const QByteArray exported = AllData::getFxFileData();

    page->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB2"))->setValue(200);
    level->setValue(wanted + 5);
    QVERIFY(e2e::syncWithConsole(rig, 14));
    QVERIFY(AllData::getFxFileData() != exported);

    prompts.clear();
    prompts.fileAnswers << path;
    prompts.awaited = [&rig] { return consoleAcknowledged(rig, fxtest::bytes({ 0xF2, 0x09, 15, 0 })); };
    inDialog(*page, [](LoadFxMode* d) { d->findChild<QPushButton*>(QStringLiteral("Mode_PC"))->click(); });
    QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), QStringList{ "数据调用完成!" }, testtime::ceiling(8000));
    QCOMPARE(prompts.acked, QList<bool>{ true });
    QCOMPARE(AllData::getFxFileData(), exported);
    QVERIFY(consoleAnswered(rig, fxtest::bytes({ 0xF2, 0xA0, 15, 0 }), 2));
    QVERIFY(consoleAnswered(rig, fxtest::bytes({ 0xF2, 0x09, 15, 0 }), 1));
    QVERIFY(e2e::syncWithConsole(rig, 15));
    QCOMPARE(AllData::getFxFileData(), exported);
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
    QCOMPARE(level->value(), wanted);
    QCOMPARE(page->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB2"))->value(), AllData::fxData[0].eqGain[1]);

    // The console takes a store but never acknowledges it: the link gives up and
    // only its failure is told.
    prompts.clear();
    prompts.awaited = nullptr;
    QVERIFY(rig.emulator.command(QStringLiteral("drop-acks 3"), QStringLiteral("ok drop-acks")));
    saveMenu(*page, QStringLiteral("User-8"));
    QTRY_VERIFY_WITH_TIMEOUT(!prompts.boxes.isEmpty(), testtime::ceiling(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.tap->clientConnected(), testtime::ceiling(5000));
    QVERIFY(!rig.online());
    QCOMPARE(prompts.texts(), QStringList{ "通信超时，请检查相应的接口 !" });
}

QTEST_MAIN(EffectsE2e)
#include "tst_effects_e2e.moc"
