// The effects page against the console emulator over loopback TCP: recall a
// preset, change a block parameter, export the engine to a file and load it
// back; after each step the emulator's records equal the editor's tables.
#include "e2esupport.h"
#include "testtime.h"

#include "alldata.h"
#include "chartview.h"
#include "communicationexecute.h"
#include "eff_view.h"
#include "effectblocks.h"
#include "fxtestsupport.h"
#include "loadfxmode.h"
#include "mainview.h"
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
    void editAfterPresetKept_data();
    void editAfterPresetKept();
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

void EffectsE2e::editAfterPresetKept_data()
{
    QTest::addColumn<QString>("action"); // "recall" or "import"
    QTest::addColumn<int>("late");       // ms the console answers late
    QTest::addColumn<QString>("edit");   // "block type" or "parameter"
    QTest::newRow("recall, answered 0.8 s late, block type") << "recall" << 800 << "block type";
    QTest::newRow("recall, answered 1.5 s late, parameter") << "recall" << 1500 << "parameter";
    QTest::newRow("import, answered 0.8 s late, parameter") << "import" << 800 << "parameter";
    QTest::newRow("import, answered 1.5 s late, block type") << "import" << 1500 << "block type";
}

// A preset recalled or a file imported on FX1 of the window's workspace, at a
// console that answers late and echoes nothing: once it is told done, what the
// operator changes stays, in the editor and in the console.
void EffectsE2e::editAfterPresetKept()
{
    QFETCH(QString, action);
    QFETCH(int, late);
    QFETCH(QString, edit);
    QString why;
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--echo-delay"), QString::number(late), QStringLiteral("--no-echo"),
                       QStringLiteral("--status-ms"), QStringLiteral("0")}));
    QVERIFY(rig.connectOnline());
    QVERIFY(QMetaObject::invokeMethod(rig.window, "enterInterface", Qt::DirectConnection, Q_ARG(int, 15)));
    EFF_View* page = rig.window->workspace()->findChild<EFF_View*>();
    QVERIFY(page && page->isVisible());
    FxChannelData& fx1 = AllData::fxData[0];
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fx1.fx"));
    PromptRecorder prompts;
    if (action == "import") {
        // The file holds another reverb type and pre-gain than the engine.
        FxChannelData saved = fx1;
        fx1.blockType[EffectBlocks::ReverbDelay] = quint8((saved.blockType[EffectBlocks::ReverbDelay] + 1) % 10);
        fx1.distortionParams[1] = quint8((saved.distortionParams[1] + 40) % 128);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(AllData::getFxFileData()) == AllData::FxFileSize);
        f.close();
        fx1 = saved;
        prompts.fileAnswers << path;
        inDialog(*page, [](LoadFxMode* d) { d->findChild<QPushButton*>(QStringLiteral("Mode_PC"))->click(); });
    } else {
        inDialog(*page, [](LoadFxMode* d) { d->modeButton(8)->click(); });
    }
    const QString done = QString::fromUtf8(action == "import" ? "数据调用完成!" : "调用完成!");
    QTRY_COMPARE_WITH_TIMEOUT(prompts.texts(), QStringList{done}, testtime::ceiling(8000));
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->isEnabled(), testtime::ceiling(8000));

    // Right away the operator changes the engine.
    int wanted = -1;
    if (edit == "block type") {
        auto* reverb = page->findChild<QComboBox*>(QStringLiteral("comboBox_Reverb"));
        QVERIFY(reverb);
        wanted = (reverb->currentIndex() + 2) % reverb->count();
        reverb->setCurrentIndex(wanted);
        QCOMPARE(int(fx1.blockType[EffectBlocks::ReverbDelay]), wanted);
    } else {
        auto* gain = page->findChild<QSlider*>(QStringLiteral("horizontalSlider_Distortion_PreGain"));
        QVERIFY(gain);
        gain->setEnabled(true);
        wanted = gain->value() > 60 ? gain->value() - 50 : gain->value() + 50;
        gain->setValue(wanted);
        QCOMPARE(int(fx1.distortionParams[1]), wanted);
    }
    // Whatever the console still sends comes in.
    QVERIFY(e2e::linkDrained());
    QTest::qWait(testtime::quiet(late + 700));
    QVERIFY(e2e::consoleQueueHandled(rig.emulator));
    QCOMPARE(edit == "block type" ? int(fx1.blockType[EffectBlocks::ReverbDelay]) : int(fx1.distortionParams[1]),
             wanted);
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why), qPrintable(why));
}

QTEST_MAIN(EffectsE2e)
#include "tst_effects_e2e.moc"
