// An operator's show in the real window against the console emulator: the
// overview, the level strip, the workspace with its editors and the chart, the
// feedback suppressor, effect presets, scenes, the state file, copy, DCA, link
// mode, language and disconnect. After every step the console's records equal
// the editor's tables and, over TCP, every frame the editor sent was taken once.
// The same show runs over a serial pty and with link faults, ending in the same
// state.

#include "e2esupport.h"
#include "testtime.h"
#include "promptrecorder.h"
#include "../effects/fxtestsupport.h"

#include "alldata.h"
#include "chartview.h"
#include "copyview.h"
#include "dca.h"
#include "eff_view.h"
#include "inputview.h"
#include "load_save.h"
#include "loadfxmode.h"
#include "m_feedbackdialog.h"
#include "m_selectview.h"
#include "mainoutputview.h"
#include "mainview.h"
#include "mainwindow.h"
#include "outputview.h"
#include "portscan.h"
#include "titelalllevel.h"
#include "newvumeter1.h"
#include "newvumeter2.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

using e2e::hex;

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void edit(QLineEdit* e, const QString& text)
{
    e->setText(text);
    emit e->editingFinished();
}

// A press on a meter of the level strip opens that channel's editor.
void enter(QWidget* meter)
{
    QTest::mousePress(meter, Qt::LeftButton);
    QTest::mouseRelease(meter, Qt::LeftButton);
}

// Runs action once the next modal dialog has started.
void whenModal(const std::function<void()>& action)
{
    QTimer::singleShot(0, action);
}

QByteArray finalDump; // the end state of the first complete session

} // namespace

class E2eOperator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        fxtest::quietStyleWarnings();
    }
    void session_data();
    void session();

private:
    // After a step: records agree, no frame lost or taken twice.
    bool settled(const char* step);
    bool consoleSide(const QString& echo, const std::function<bool()>& shown);
    QList<e2e::WireEvent> sentFrames() const;
    int resendsOnWire() const;

    e2e::Rig* rig = nullptr;
    bool lateAcks = false;
};

// Frames repeating the previous numbered frame (status polls carry no number).
int E2eOperator::resendsOnWire() const
{
    int n = 0;
    const e2e::WireEvent* last = nullptr;
    for (const e2e::WireEvent& e : sentFrames()) {
        if (e.id == 0)
            continue;
        n += last && last->id == e.id && last->payload == e.payload;
        last = &e;
    }
    return n;
}

// The PC's frames as the TCP tap saw them; the serial line is not watched.
QList<e2e::WireEvent> E2eOperator::sentFrames() const
{
    QList<e2e::WireEvent> l;
    if (rig->tap) {
        for (const e2e::WireEvent& e : rig->tap->fromPc())
            if (!e.ack)
                l << e;
    }
    return l;
}

bool E2eOperator::settled(const char* step)
{
    // The console has every frame, and the window every echo of them: agreeing
    // before that can be agreeing on a value the operator has moved on from.
    // With every acknowledgement late each frame takes a resend's time: a
    // longer queue needs a longer ceiling on a busy machine.
    const int drainMs = lateAcks ? 20000 : 8000;
    if (!e2e::linkDrained(drainMs) || !e2e::consoleQueueHandled(rig->emulator, drainMs)) {
        qWarning("%s: frames or echoes still on their way", step);
        return false;
    }
    QString why;
    if (!e2e::dumpsAgree(rig->emulator, &why, 8000)) {
        qWarning("%s: %s", step, qPrintable(why));
        return false;
    }
    // Every frame on the wire reached the console once; only resends repeat one.
    QMap<QString, int> s;
    int sent = 0;
    const bool same = QTest::qWaitFor([&] {
        s = rig->emulator.stats();
        sent = sentFrames().size();
        return !rig->tap || s.value(QStringLiteral("frames")) == sent;
    }, testtime::ceiling(5000));
    if (!same || s.value(QStringLiteral("bad")) != 0 || s.value(QStringLiteral("wrong-length")) != 0
        || s.value(QStringLiteral("invalid")) != 0) {
        qWarning("%s: %d frames sent, console: frames=%d bad=%d wrong-length=%d invalid=%d", step, sent,
                 s.value(QStringLiteral("frames")), s.value(QStringLiteral("bad")),
                 s.value(QStringLiteral("wrong-length")), s.value(QStringLiteral("invalid")));
        return false;
    }
    // Each lost acknowledgement costs a resend. One that only comes late may cost
    // one too, as on a busy machine; the link's own timing is tested on its own.
    if (rig->tap) {
        const int resends = resendsOnWire();
        if (resends < s.value(QStringLiteral("acks-dropped"))) {
            qWarning("%s: %d resends on the wire, %d acknowledgements dropped", step, resends,
                     s.value(QStringLiteral("acks-dropped")));
            return false;
        }
    }
    return true;
}

// A change made on the console's side shows on the open page.
bool E2eOperator::consoleSide(const QString& echo, const std::function<bool()>& shown)
{
    if (rig->emulator.command(QStringLiteral("echo ") + echo) && QTest::qWaitFor(shown, testtime::ceiling(5000)))
        return true;
    qWarning("console-side change %s not shown; online: %d; console: %s", qPrintable(echo), rig->online(),
             qPrintable(rig->emulator.command(QStringLiteral("stats")) ? rig->emulator.output().section(QLatin1Char('\n'), -2) : QString()));
    return false;
}

void E2eOperator::session_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("dropped"); // acknowledgements the console leaves out
    QTest::newRow("tcp") << false << QStringList() << 0;
    QTest::newRow("serial") << true << QStringList() << 0;
    // Two acknowledgements lost while connecting, one at each of four steps later on.
    QTest::newRow("tcp+drop-acks") << false << QStringList{"--drop-acks", "2"} << 6;
    // Later than the link's resend (four to five 100 ms ticks), earlier than its second:
    // each acknowledgement goes out when its frame's resend comes in, or after 700 ms,
    // so a busy machine cannot push it past the link's give-up. The console takes a
    // repeated frame once (one that applied and echoed it again could put back a value
    // the operator has changed since).
    QTest::newRow("tcp+ack-delay") << false << QStringList{"--ack-delay", "700", "--ack-on-resend", "--dedupe"} << 0;
    QTest::newRow("tcp+stall") << false << QStringList{"--stall", "connect"} << 0;
}

void E2eOperator::session()
{
    QFETCH(bool, serial);
    QFETCH(QStringList, args);
    QFETCH(int, dropped);
    lateAcks = args.contains(QStringLiteral("--ack-delay"));
    args << QStringLiteral("--status-ms") << QStringLiteral("0");

    e2e::Rig r;
    rig = &r;
    // The serial line is one pty pair, socat its only hop: each hop is a wake-up
    // that a busy machine can delay past the link's resends.
    e2e::PtyPair line;
    if (serial) {
        QVERIFY(line.start());
        QVERIFY(r.emulator.start(args, line.b()));
        QVERIFY(r.startWithoutConsole(e2e::closedPort()));
        const QString port = line.a();
        PortScan::setLister([port] { return QStringList{port}; });
    } else {
        QVERIFY(r.start(args));
    }
    QTemporaryDir files;
    QVERIFY(files.isValid());

    // Connect. A stalled console is given up by the watchdog; once it answers
    // again the operator connects a second time.
    if (args.contains(QStringLiteral("--stall"))) {
        r.connectAction();
        QTRY_VERIFY_WITH_TIMEOUT(r.boxes->count(QStringLiteral("通信超时，请检查相应的接口 !")) == 1, testtime::ceiling(15000));
        QTRY_VERIFY_WITH_TIMEOUT(!r.tap->clientConnected(), testtime::ceiling(5000));
        QVERIFY(!r.online());
        QVERIFY(r.emulator.command(QStringLiteral("stall none"), QStringLiteral("ok stall")));
        r.boxes->boxes.clear();
    }
    QVERIFY(r.connectOnline(30000));
    QVERIFY(r.online());
    QVERIFY(settled("connect"));
    PromptRecorder prompts;
    const bool dropping = args.contains(QStringLiteral("--drop-acks"));
    const auto loseAck = [&] {
        return !dropping || r.emulator.command(QStringLiteral("drop-acks 1"), QStringLiteral("ok drop-acks"));
    };

    MainWindow* w = r.window;
    M_SelectView* overview = w->findChild<M_SelectView*>();
    MainView* workspace = w->workspace();
    QVERIFY(overview && workspace && overview->isVisible());

    QVERIFY(loseAck());
    // The overview: CH3 fader, CH5 mute, 48 V on CH1, CH4 pan.
    const int muteBefore = AllData::inputData[4].mute;
    e2e::dragSlider(overview->faderSlider(2), 170);
    QTest::mouseClick(overview->muteButton(4), Qt::LeftButton);
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    QTest::mouseClick(overview->phantomButton(0), Qt::LeftButton);
    e2e::dragSlider(overview->panSlider(3), 140);
    QCOMPARE(AllData::inputData[2].fader, 170);
    QVERIFY(AllData::inputData[4].mute != muteBefore);
    QVERIFY(AllData::inputData[0].phantom != 0);
    QCOMPARE(AllData::inputData[3].pan, 140);
    QVERIFY(settled("overview"));
    QVERIFY(consoleSide(QStringLiteral("1 6 0 77"), [&] { return overview->faderSlider(6)->value() == 77; }));
    QVERIFY(settled("overview, console side"));

    // CH3's editor from the level strip.
    Vondal_TitelAllLevel* strip = w->findChild<Vondal_TitelAllLevel*>();
    QVERIFY(strip);
    auto* home = w->findChild<QPushButton*>(QStringLiteral("pushButton_home"));
    QVERIFY(home);
    enter(strip->inputMeter(2));
    QTRY_VERIFY(workspace->isVisible());
    InputView* input = w->findChild<InputView*>();
    QVERIFY(input && input->isVisible());
    QCOMPARE(DeviceState::currentChannel, 2);

    // An EQ band dragged on the chart with the mouse.
    Chartview* chart = workspace->findChild<Chartview*>(QStringLiteral("widget_EQ_View"));
    QVERIFY(chart && chart->isVisible());
    const EQ_ChartData eq = chart->eqData();
    const QPoint from(qRound(chart->freqToX(int(eq.freq[2]))), qRound(chart->levelToY(eq.gain[2])));
    const QPoint to(qRound(chart->freqToX(int(eq.freq[2]) * 2)), qRound(chart->levelToY(eq.gain[2] + 6)));
    const int freqBefore = AllData::inputData[2].eqFreq[2];
    mouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(chart, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(chart, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(chart, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QVERIFY(AllData::inputData[2].eqFreq[2] > freqBefore);
    QVERIFY(settled("chart"));

    // The gate, then CH3/CH4 linked and edited as a pair.
    auto* gate = input->findChild<QToolButton*>(QStringLiteral("toolButton_gate_sw"));
    const int gateBefore = AllData::inputData[2].gateSwitch;
    gate->click();
    QVERIFY(AllData::inputData[2].gateSwitch != gateBefore);
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    input->findChild<QToolButton*>(QStringLiteral("toolButton_Link"))->click();
    QCOMPARE(AllData::inputData[2].linkPartner, 3);
    input->findChild<QSlider*>(QStringLiteral("horizontalSlider_Gain"))->setValue(40);
    QCOMPARE(AllData::inputData[3].gain, 40);
    QVERIFY(settled("gate and link"));
    QVERIFY(consoleSide(QStringLiteral("25 2 0 20"), [&] {
        return input->findChild<QSlider*>(QStringLiteral("horizontalSlider_Gain"))->value() == 20;
    }));
    QCOMPARE(AllData::inputData[3].gain, 20);
    QVERIFY(settled("input, console side"));

    QVERIFY(loseAck());
    // AUX1: an EQ gain typed, the compressor switched.
    enter(strip->auxMeter(0));
    OutputView* aux = w->findChild<OutputView*>();
    QVERIFY(aux && aux->isVisible());
    edit(aux->findChild<QLineEdit*>(QStringLiteral("lineEdit_EQ_DB3")), QStringLiteral("5.5"));
    const int auxComp = AllData::outputData[0].compSwitch;
    aux->findChild<QToolButton*>(QStringLiteral("toolButton_comp_sw"))->click();
    QCOMPARE(AllData::outputData[0].eqGain[2], 175);
    QVERIFY(AllData::outputData[0].compSwitch != auxComp);
    QVERIFY(settled("aux1"));
    auto* outputFader = workspace->findChild<QSlider*>(QStringLiteral("horizontalSlider_Output"));
    QVERIFY(consoleSide(QStringLiteral("1 17 0 60"), [&] { return outputFader->value() == 60; }));
    QVERIFY(settled("aux1, console side"));

    // MAIN: a band frequency typed, EQ and compressor switched.
    enter(strip->busMeter(2));
    MainOutputView* mainOut = w->findChild<MainOutputView*>();
    QVERIFY(mainOut && mainOut->isVisible());
    edit(mainOut->findChild<QLineEdit*>(QStringLiteral("lineEdit_EQ_Freq12")), QStringLiteral("9000"));
    mainOut->findChild<QToolButton*>(QStringLiteral("toolButton_eq_sw"))->click();
    mainOut->findChild<QToolButton*>(QStringLiteral("toolButton_comp_sw"))->click();
    QCOMPARE(AllData::outputData[4].eqFreq[11], 9000);
    QVERIFY(settled("main"));

    // The feedback suppressor from the menu bar.
    QAction* feedback = w->findChild<QAction*>(QStringLiteral("feedbackAction"));
    QVERIFY(feedback && feedback->isVisible() && feedback->isEnabled());
    const QRect entry = w->menuBar()->actionGeometry(feedback);
    QVERIFY(!entry.isEmpty());
    QTest::mouseClick(w->menuBar(), Qt::LeftButton, Qt::NoModifier, entry.center());
    M_FeedBackDialog* fb = w->findChild<M_FeedBackDialog*>();
    QVERIFY(fb && fb->isVisible());
    fb->findChild<QToolButton*>(QStringLiteral("toolButton_SW_2"))->click();
    fb->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB1"))->setValue(30);
    QVERIFY(settled("feedback"));
    fb->close();

    // FX1: a factory preset, a block parameter, a preset file out and back in.
    enter(strip->fxMeter(0));
    EFF_View* fx = w->findChild<EFF_View*>();
    QVERIFY(fx && fx->isVisible());
    auto* loadMode = fx->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode"));
    LoadFxMode* presets = fx->presetDialog();
    whenModal([presets] { presets->modeButton(8)->click(); });
    loadMode->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(AllData::fxData[0].presetNumber), 9, testtime::ceiling(5000));
    QVERIFY(settled("fx preset"));
    auto* level = fx->findChild<QSlider*>(QStringLiteral("horizontalSlider_Reverb_LevelDel"));
    level->setEnabled(true);
    const int wanted = AllData::fxData[0].reverbDelayParams[8] == 77 ? 78 : 77;
    level->setValue(wanted);
    QCOMPARE(int(AllData::fxData[0].reverbDelayParams[8]), wanted);
    QVERIFY(settled("fx block"));
    const QString fxFile = files.filePath(QStringLiteral("fx1.fx"));
    prompts.fileAnswers << fxFile;
    for (QAction* a : fx->saveMenu()->actions())
        if (a->text() == QStringLiteral("导出到电脑"))
            a->trigger();
    QVERIFY(QFile::exists(fxFile));
    const QByteArray fxExported = AllData::getFxFileData();
    level->setValue(wanted + 5);
    QVERIFY(settled("fx changed"));
    prompts.fileAnswers << fxFile;
    // The recall's wait for the answers to each of its copies may still hold
    // the window, as its overlay shows the operator.
    QTRY_VERIFY_WITH_TIMEOUT(w->isEnabled(), testtime::ceiling(10000));
    whenModal([presets] { presets->findChild<QPushButton*>(QStringLiteral("Mode_PC"))->click(); });
    loadMode->click();
    QTRY_COMPARE_WITH_TIMEOUT(AllData::getFxFileData(), fxExported, testtime::ceiling(5000));
    QVERIFY(settled("fx file"));
    QTRY_COMPARE_WITH_TIMEOUT(level->value(), wanted, testtime::ceiling(5000));

    // Scene 7 stored, things changed, scene 7 recalled.
    e2e::invoke(w, "Actoin_Save");
    Load_Save* scenes = w->findChild<Load_Save*>();
    QVERIFY(scenes && scenes->isVisible());
    QTest::mouseClick(scenes->modeButton(6), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(prompts.texts().contains(QStringLiteral("保存模式完成！")), testtime::ceiling(5000));
    const QByteArray scene7 = AllData::getStateData();
    QVERIFY(settled("scene stored"));
    QTest::mouseClick(home, Qt::LeftButton);
    QVERIFY(overview->isVisible());
    e2e::dragSlider(overview->faderSlider(0), 90);
    QTest::mouseClick(overview->muteButton(17), Qt::LeftButton);
    QVERIFY(AllData::getStateData() != scene7);
    QVERIFY(settled("after the store"));
    e2e::invoke(w, "Actoin_Load");
    QVERIFY(scenes->isVisible());
    QTest::mouseClick(scenes->modeButton(6), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!e2e::busyOverlay(w)->isVisible() && w->isEnabled(), testtime::ceiling(8000));
    QCOMPARE(AllData::getStateData().toHex(), scene7.toHex());
    QCOMPARE(overview->faderSlider(0)->value(), AllData::inputData[0].fader);
    QVERIFY(settled("scene recalled"));

    // The whole state exported and imported.
    const QString stateFile = files.filePath(QStringLiteral("show.qv"));
    prompts.fileAnswers << stateFile;
    e2e::invoke(w, "Actoin_Save");
    QTest::mouseClick(scenes->modeButton(100), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(stateFile), testtime::ceiling(5000));
    const int ch6Fader = AllData::inputData[5].fader;
    QVERIFY(ch6Fader != 12);
    QVERIFY(consoleSide(QStringLiteral("1 5 0 12"), [&] { return overview->faderSlider(5)->value() == 12; }));
    QVERIFY(settled("before import"));
    prompts.fileAnswers << stateFile;
    e2e::invoke(w, "Actoin_Load");
    QTest::mouseClick(scenes->modeButton(100), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!e2e::busyOverlay(w)->isVisible() && w->isEnabled(), testtime::ceiling(8000));
    QCOMPARE(AllData::inputData[5].fader, ch6Fader);
    QVERIFY(settled("import"));
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(AllData::inputData[ch].linkPartner, 100);

    // CH1 copied to CH3 from CH1's editor.
    enter(strip->inputMeter(0));
    QVERIFY(input->isVisible());
    Copyview* copy = input->findChild<Copyview*>();
    QVERIFY(copy);
    whenModal([copy] {
        QTest::mouseClick(copy->findChild<QPushButton*>(QStringLiteral("Ch3_Btn")), Qt::LeftButton);
        QTest::mouseClick(copy->findChild<QPushButton*>(QStringLiteral("PushButton_OK")), Qt::LeftButton);
    });
    input->findChild<QToolButton*>(QStringLiteral("toolButton_Copy"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(prompts.texts().contains(QStringLiteral("复制完成! ")), testtime::ceiling(5000));
    QCOMPARE(AllData::inputData[2].eqFreq[2], AllData::inputData[0].eqFreq[2]);
    QVERIFY(settled("copy"));

    QVERIFY(loseAck());
    // CH3 into DCA4, then the group's level.
    QTest::mouseClick(home, Qt::LeftButton);
    QVERIFY(overview->isVisible());
    QTest::mouseClick(overview->dcaEnterButton(40), Qt::LeftButton);
    DCA* dca = w->findChild<DCA*>();
    QVERIFY(dca && dca->isVisible());
    QCOMPARE(dca->currentGroup(), 3);
    QTest::mouseClick(dca->channelButton(2), Qt::LeftButton);
    QCOMPARE(AllData::dcaData[3].member[2], quint8(127));
    // The level in two strokes; the console's echo of the first comes back after
    // the second has left.
    QSlider* dcaLevel = dca->findChild<QSlider*>(QStringLiteral("horizontalSlider_DCA"));
    QVERIFY(r.emulator.command(QStringLiteral("hold on"), QStringLiteral("ok hold")));
    e2e::dragSlider(dcaLevel, 103);
    QString firstStroke;
    QVERIFY2(e2e::dumpsAgree(r.emulator, &firstStroke), qPrintable(firstStroke));
    e2e::dragSlider(dcaLevel, 111);
    QCOMPARE(int(AllData::dcaData[3].level), 111);
    QVERIFY(r.emulator.command(QStringLiteral("hold off"), QStringLiteral("ok hold")));
    QVERIFY(settled("dca"));
    dca->close();
    QCOMPARE(overview->dcaFaderSlider(40)->value(), 111);

    // The other link mode, confirmed.
    QVERIFY(loseAck());
    prompts.buttonAnswers.enqueue(QMessageBox::Yes);
    QAction* mode = w->findChild<QAction*>(AllData::linkMode == 0 ? QStringLiteral("linkMode17Action")
                                                                   : QStringLiteral("linkMode12Action"));
    const int modeBefore = AllData::linkMode;
    mode->trigger();
    QVERIFY(AllData::linkMode != modeBefore);
    QVERIFY(settled("link mode"));

    // English and back: the captions follow, nothing goes to the console.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/ch.qm")));
    QCoreApplication::installTranslator(&translator);
    w->setTranslator(&translator, 0);
    QAction* connectAction = w->findChild<QAction*>(QStringLiteral("connectAction"));
    const int framesBefore = sentFrames().size();
    w->findChild<QAction*>(QStringLiteral("englishAction"))->trigger();
    QTRY_VERIFY(connectAction->text() != QStringLiteral("断开"));
    w->findChild<QAction*>(QStringLiteral("chineseAction"))->trigger();
    QTRY_COMPARE(connectAction->text(), QStringLiteral("断开"));
    QCoreApplication::removeTranslator(&translator);
    w->setTranslator(nullptr, 0);
    // Only heartbeats, and resends of a frame sent before (a late acknowledgement).
    QList<QByteArray> news;
    const QList<e2e::WireEvent> after = sentFrames();
    for (int i = framesBefore; i < after.size(); ++i) {
        const e2e::WireEvent& e = after.at(i);
        const bool resend = i > 0 && e.id != 0 && after.at(i - 1).id == e.id && after.at(i - 1).payload == e.payload;
        if (e.payload != hex("FA") && !resend)
            news << e.payload.toHex();
    }
    QCOMPARE(news, QList<QByteArray>());
    QVERIFY(settled("language"));
    QVERIFY(r.online());

    const QMap<QString, int> s = r.emulator.stats();
    QCOMPARE(s.value(QStringLiteral("acks-dropped")), dropped);
    if (lateAcks) // late acknowledgements make the editor send frames again
        QVERIFY(resendsOnWire() > 0);

    // What the operator was asked and told, once each.
    QCOMPARE(prompts.texts(), (QStringList{"正在操作48V？", "正在操作Linked？", "调用完成!", "数据保存完成!", "数据调用完成!",
                                           "保存模式完成！", "数据保存完成!", "复制完成! ", "是否清除现有的联调？"}));
    QCOMPARE(r.boxes->texts(), QStringList{QStringLiteral("数据更新完成!")});
    // Every session ends in the same state.
    const QByteArray end = e2e::editorDump();
    if (finalDump.isEmpty())
        finalDump = end;
    QCOMPARE(e2e::dumpDifference(end, finalDump), QString());

    // Disconnect.
    r.connectAction();
    QTRY_VERIFY_WITH_TIMEOUT(!r.online(), testtime::ceiling(5000));
    if (r.tap) {
        QTRY_VERIFY_WITH_TIMEOUT(sentFrames().last().payload == hex("F0 00"), testtime::ceiling(5000));
        QTRY_VERIFY_WITH_TIMEOUT(!r.tap->clientConnected(), testtime::ceiling(5000));
    }
    // The console had the disconnect request.
    QTRY_COMPARE_WITH_TIMEOUT(r.emulator.stats().value(QStringLiteral("linked"), -1), 0, testtime::ceiling(5000));
    QVERIFY(w->isEnabled());
    rig = nullptr;
}

QTEST_MAIN(E2eOperator)
#include "tst_e2e_operator.moc"
