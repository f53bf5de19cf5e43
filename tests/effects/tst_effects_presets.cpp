// Effect presets: the preset dialog's recall and highlight, storing user modes,
// effect files exported and imported through the dialogs' seam, and the
// channel the preset and file actions act on.
#include <QtTest>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QFileInfo>
#include <QLabel>
#include <QComboBox>
#include <QToolButton>

#include <cstring>

#include "alldata.h"
#include "editorfixture.h"
#include "eff_view.h"
#include "effectblocks.h"
#include "fxtestsupport.h"
#include "loadfxmode.h"
#include "promptrecorder.h"
#include "sizelimit.h"

#include <sys/stat.h>

using Fixture = EditorFixture<EFF_View>;
using fxtest::bytes;

namespace {

// Maps a console channel to its effect record: 15 gives fxData[0] and 16 gives fxData[1]. The
// index is not checked, so callers pass 15 or 16 and nothing else.
FxChannelData& fx(int channel) { return AllData::fxData[channel - 15]; }

// Part of the style sheet that marks a highlighted button. It is matched as a substring, so its
// spelling and spacing must stay the same as in the dialog's style text.
const char kOrange[] = "color: rgb(255,127,39)";

// Runs the page's preset button with the dialog's action queued for when it is open.
void withDialog(Fixture& f, const std::function<void(LoadFxMode*)>& action)
{
    // The action is queued before the click because tests read the results as soon as this
    // returns, so it has to run from an event loop inside the click. Using the dialog as the
    // timer's context drops the call if the dialog is destroyed first. A dialog that did not open
    // gives just a warning here; the caller's own checks then fail.
    LoadFxMode* dialog = f.editor->presetDialog();
    QTimer::singleShot(0, dialog, [dialog, action] {
        if (dialog->isVisible())
            action(dialog);
        else
            qWarning("preset dialog not open");
    });
    f.widget<QToolButton>("toolButton_LoadMode")->click();
}

// Triggers a save menu entry by its visible text, so a changed caption or translation has to be
// changed in the tests too. An unknown text gives a warning and no action, which leaves the
// failure to the caller's checks.
void trigger(Fixture& f, const QString& text)
{
    for (QAction* a : f.editor->saveMenu()->actions())
        if (a->text() == text) {
            a->trigger();
            return;
        }
    qWarning("no save menu entry %s", qPrintable(text));
}

// Joins the five block type bytes and the bytes of the five blocks, with the sizes fxBlock()
// reports. The preset number and the EQ are not appended, so two engines on different presets can
// still compare equal.
QByteArray effectArea(const FxChannelData& r)
{
    QByteArray out(reinterpret_cast<const char*>(r.blockType), 5);
    for (int b = 0; b < 5; ++b) {
        int size = 0;
        const quint8* block = AllData::fxBlock(r, b, &size);
        out.append(reinterpret_cast<const char*>(block), size);
    }
    return out;
}

// Compares the EQ fields one by one instead of the whole record, because after an import the
// preset numbers of source and target may differ. The three arrays are compared over their full
// size.
bool sameEq(const FxChannelData& a, const FxChannelData& b)
{
    return a.eqSwitch == b.eqSwitch && a.hpfFreq == b.hpfFreq && a.lpfFreq == b.lpfFreq && a.hpfType == b.hpfType
        && a.lpfType == b.lpfType && a.lowShelf == b.lowShelf && a.highShelf == b.highShelf
        && !std::memcmp(a.eqGain, b.eqGain, sizeof a.eqGain) && !std::memcmp(a.eqQ, b.eqQ, sizeof a.eqQ)
        && !std::memcmp(a.eqFreq, b.eqFreq, sizeof a.eqFreq);
}

// Gives an empty array both for an empty file and for one that cannot be opened, so callers
// compare with content that is not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's content and reports whether the full length was taken. The file is closed
// when the function returns, so the code under test can open it straight away.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The link reports these frames acknowledged by the console, in order; unless
// silent, the console answers a preset recall and an effect upload with the
// engine's section.
void acknowledge(const QList<QByteArray>& frames, bool silent = false)
{
    // The channel is byte 1 of a recall and byte 2 of an effect upload. Payload 1F 0F 03, for
    // example, is answered with F2 A0 0F 00 and a section filled with ones. Other payloads, such
    // as a store (0x21) or the EQ upload (F2 09), keep channelAt at -1 and are just acknowledged.
    for (const QByteArray& frame : frames) {
        emit fxtest::OpenLink::link()->acknowledged(frame);
        const QByteArray p = frame.mid(Wire::PayloadOffset);
        const int channelAt = p.startsWith(char(0x1F)) ? 1 : p.startsWith(bytes({ 0xF2, 0xA0 })) ? 2 : -1;
        if (!silent && channelAt > 0 && p.size() > channelAt)
            emit fxtest::OpenLink::link()->response(bytes({ 0xF2, 0xA0, quint8(p.at(channelAt)), 0 })
                                                   + QByteArray(AllData::FxSectionSize, char(1)));
    }
}

} // namespace

// The tests share one pattern: a Fixture shows the page on channel 15 or 16, PromptRecorder holds
// the queued answers and records the boxes, an action runs through withDialog() or trigger(), and
// the frames sent are checked before acknowledge() plays the console's part. AllData, DeviceState,
// the link and the folder outlive a single test, so a test sets up the values it depends on.
class TestEffectsPresets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void dialogForm();
    void presetCaptions_data();
    void presetCaptions();
    void captionFollowsConsoleSection();
    void needsOpenLink();
    void recall_data();
    void recall();
    void highlightFollowsPreset();
    void storeUserMode();
    void toldOnceAcknowledged_data();
    void toldOnceAcknowledged();
    void exportImportRoundTrip();
    void exportOfValuesOutOfRange_data();
    void exportOfValuesOutOfRange();
    void exportTruncatesAndReportsFailure();
    void importRejects_data();
    void importRejects();
    void importSpecialFiles_data();
    void importSpecialFiles();
    void importEdgesAccepted();
    void exportAddsSuffix_data();
    void exportAddsSuffix();
    void failedExportKeepsEarlierFile();
    void importReadOnlyFile();
    void actsOnPageEngineOnly();
    void cancelledDialogsDoNothing();

private:
    // Not a slot, so QtTest does not run it as a test of its own. A failed check in it leaves just
    // this helper, and the caller goes on with its cleanup.
    void importRefused(Fixture& f, const QString& path);
    // One folder for the whole run, removed with the test object. Files stay in it between tests,
    // so the tests use different names.
    QTemporaryDir dir;
    // The open link that the preset and file actions require. needsOpenLink() deletes it and puts
    // a new one in its place.
    fxtest::OpenLink* link = nullptr;
};

// Runs once before the tests. The link has to exist before an action is tried, and the model name
// set here is the box title that recall() expects.
void TestEffectsPresets::initTestCase()
{
    fxtest::quietStyleWarnings();
    QVERIFY(dir.isValid());
    link = new fxtest::OpenLink;
    QVERIFY(link->isOpen());
    AllData::modelName = QStringLiteral("Orvek");
}

// Runs before each test and each data row. An accepted import fills fxFileData, so it is emptied
// here to keep one test's file from satisfying the next.
void TestEffectsPresets::init()
{
    AllData::fxFileData.clear();
    DeviceState::fxSectionData.clear();
}

void TestEffectsPresets::dialogForm()
{
    LoadFxMode dialog;
    // Equal minimum and maximum sizes mean the operator cannot resize the dialog.
    QCOMPARE(dialog.minimumSize(), QSize(555, 400));
    QCOMPARE(dialog.maximumSize(), QSize(555, 400));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    // Forty mode buttons, with indexes 0 to 39, and Mode_PC for the import make 41. Indexes 0 to
    // 19 are factory presets and the rest user modes, numbered index minus 19: index 37 is Mode18.
    QCOMPARE(dialog.findChildren<QPushButton*>().size(), 41);
    QCOMPARE(dialog.modeButton(0)->objectName(), QString("Pre_Room_1"));
    QCOMPARE(dialog.modeButton(19)->objectName(), QString("Pre_Meeting"));
    QCOMPARE(dialog.modeButton(37)->objectName(), QString("Mode18"));
    QCOMPARE(dialog.modeButton(38)->objectName(), QString("Mode19"));
    // An index just outside 0 to 39 gives a null pointer, not a neighbouring button.
    QVERIFY(!dialog.modeButton(-1) && !dialog.modeButton(40));
    QCOMPARE(dialog.modeButton(14)->text(), QString("S Delay+REV 1"));
    QCOMPARE(dialog.modeButton(38)->text(), QString("模式19"));
    // The fourth user row shows Mode19 left of Mode18.
    dialog.show();
    QVERIFY(dialog.modeButton(38)->x() < dialog.modeButton(37)->x());
    // The form's own texts stay until retranslate() replaces them, which is why buttons 0 and 38
    // are read again below.
    dialog.retranslate();
    QCOMPARE(dialog.modeButton(0)->text(), QString("房间 1"));
    QCOMPARE(dialog.modeButton(16)->text(), QString("双延时+混响 3"));
    QCOMPARE(dialog.modeButton(38)->text(), QString("用户 - 19"));
    QCOMPARE(dialog.findChild<QPushButton*>("Mode_PC")->text(), QString("从电脑导入"));
    dialog.close();
}

void TestEffectsPresets::presetCaptions_data()
{
    // Preset numbers count from 1: 1 to 20 are factory presets and higher ones user modes, shown
    // as number minus 20. The caption has no upper limit, so 255 reads as user 235, while 0 falls
    // back to the first factory name.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << 0 << "房间 1";
    QTest::newRow("first") << 1 << "房间 1";
    QTest::newRow("last factory") << 20 << "会议";
    QTest::newRow("user 5") << 25 << "用户 - 5";
    QTest::newRow("byte 255") << 255 << "用户 - 235";
}

void TestEffectsPresets::presetCaptions()
{
    QFETCH(int, number);
    QFETCH(QString, caption);
    Fixture f;
    // The number is set before the page is shown, so the caption comes from showing the page and
    // not from a later update.
    fx(16).presetNumber = quint8(number);
    f.show(16);
    QCOMPARE(f.widget<QToolButton>("toolButton_LoadMode")->text(), caption);
    // fxModeName() knows just the factory names and gives the first one for other numbers. For 25
    // it returns the name of preset 1, although the button shows user 5, so user captions must not
    // be taken from it.
    QCOMPARE(EFF_View::fxModeName(number), number >= 1 && number <= 20 ? caption : QString("房间 1"));
}

// The console reports the engine's effect section (as after a store to slot 25):
// the caption follows with the blocks.
void TestEffectsPresets::captionFollowsConsoleSection()
{
    Fixture f;
    fx(15).presetNumber = 1;
    f.show(15);
    QCOMPARE(f.widget<QToolButton>("toolButton_LoadMode")->text(), QString("房间 1"));
    // The record is changed behind the page's back, as arriving console data would do; the widgets
    // follow once onParamInit runs.
    fx(15).presetNumber = 25;
    fx(15).blockType[3] = 4;
    // The slot is called by name, and invokeMethod() returns false if that name is gone, so a
    // rename fails here instead of passing silently.
    QVERIFY(QMetaObject::invokeMethod(f.editor, "onParamInit"));
    QCOMPARE(f.widget<QComboBox>("comboBox_Reverb")->currentIndex(), 4);
    QCOMPARE(f.widget<QToolButton>("toolButton_LoadMode")->text(), QString("用户 - 5"));
    // Taking over console data must not send it back, so setting the widgets may produce no
    // frames.
    QVERIFY(f.frames.isEmpty());
}

void TestEffectsPresets::needsOpenLink()
{
    Fixture f;
    // The page is shown while the link is still open, so the prompts below come from the three
    // actions and not from opening the page.
    f.show(15);
    delete link;
    link = nullptr;
    PromptRecorder prompts;
    f.widget<QToolButton>("toolButton_LoadMode")->click();
    QVERIFY(!f.editor->presetDialog()->isVisible());
    trigger(f, "User-3");
    trigger(f, "导出到电脑");
    // One prompt each for the preset button, the store and the export. The export is refused
    // before its file chooser opens, which the empty files list confirms.
    QCOMPARE(prompts.texts(), (QStringList{ "请先连接到设备!", "请先连接到设备!", "请先连接到设备!" }));
    QCOMPARE(prompts.boxes.first().kind, Prompts::Kind::Warning);
    QCOMPARE(prompts.boxes.first().parent, f.editor);
    QVERIFY(prompts.files.isEmpty());
    QVERIFY(f.frames.isEmpty());
    // Later tests use the same member, so an open link has to be in place again before this test
    // ends.
    link = new fxtest::OpenLink;
    QVERIFY(link->isOpen());
}

void TestEffectsPresets::recall_data()
{
    // The button index counts from 0 and the preset from 1: button 37 is preset 38, shown as user
    // 18, and button 7 is preset 8.
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("FX1 Mode18") << 15 << 37 << "用户 - 18";
    QTest::newRow("FX2 hall 3") << 16 << 7 << "厅堂 3";
}

void TestEffectsPresets::recall()
{
    QFETCH(int, channel);
    QFETCH(int, button);
    QFETCH(QString, caption);
    Fixture f;
    f.show(channel);
    // A copy taken before the action; the closing memcmp uses it to prove that the recall left the
    // other engine's record alone.
    const FxChannelData other = fx(channel == 15 ? 16 : 15);
    PromptRecorder prompts;
    withDialog(f, [button](LoadFxMode* d) { d->modeButton(button)->click(); });
    QVERIFY(!f.editor->presetDialog()->isVisible());
    // The record, the frame and the caption change at once, without waiting for the console. Just
    // the completion box waits for the acknowledgement and the section, so it is checked on both
    // sides of acknowledge().
    QCOMPARE(int(fx(channel).presetNumber), button + 1);
    QCOMPARE(f.payloads(), QList<QByteArray>{ bytes({ 0x1F, channel, button + 1 }) });
    QCOMPARE(f.widget<QToolButton>("toolButton_LoadMode")->text(), caption);
    QVERIFY(prompts.boxes.isEmpty());
    acknowledge(f.frames);
    QCOMPARE(prompts.texts(), QStringList{ "调用完成!" });
    QCOMPARE(prompts.boxes.first().kind, Prompts::Kind::About);
    // The completion box has no parent, unlike the link warning, whose parent is the page.
    QCOMPARE(prompts.boxes.first().parent, nullptr);
    QCOMPARE(prompts.boxes.first().title, QString("Orvek"));
    QCOMPARE(std::memcmp(&other, &fx(channel == 15 ? 16 : 15), sizeof other), 0);
}

void TestEffectsPresets::highlightFollowsPreset()
{
    Fixture f;
    f.show(15);
    LoadFxMode* d = f.editor->presetDialog();
    // The highlight is brought up to date when the dialog opens, so each preset needs a full open
    // and close after the record is changed.
    auto openAndClose = [&](int preset) {
        fx(15).presetNumber = quint8(preset);
        withDialog(f, [](LoadFxMode* dialog) { dialog->close(); });
    };
    openAndClose(3);
    QVERIFY(d->modeButton(2)->styleSheet().contains(kOrange));
    QCOMPARE(d->highlightedMode(), 3);
    openAndClose(22);
    // Moving the highlight also has to clear the old button's style, or two presets would look
    // current.
    QVERIFY(d->modeButton(2)->styleSheet().isEmpty());
    QVERIFY(d->modeButton(21)->styleSheet().contains(kOrange));
    // 0 and 41 lie just outside the 40 presets. They have no button, so the highlight stays on 22,
    // which is button 21.
    for (int none : { 0, 41 }) {
        openAndClose(none);
        QVERIFY(d->modeButton(21)->styleSheet().contains(kOrange));
        QCOMPARE(d->highlightedMode(), 22);
    }
    // Not shown: nothing changes.
    fx(15).presetNumber = 1;
    d->highlightCurrentMode();
    QVERIFY(d->modeButton(0)->styleSheet().isEmpty());
    QVERIFY(f.frames.isEmpty());
}

void TestEffectsPresets::storeUserMode()
{
    Fixture f;
    // A starting preset that differs from both target slots, so the check near the end can show
    // that a store does not change the current preset.
    fx(16).presetNumber = 4;
    f.show(16);
    PromptRecorder prompts;
    trigger(f, "User-7");
    trigger(f, "User-20");
    // User mode n goes to preset slot 20 + n: User-7 is sent as 27 and User-20 as 40.
    QCOMPARE(f.payloads(), (QList<QByteArray>{ bytes({ 0x21, 16, 27 }), bytes({ 0x21, 16, 40 }) }));
    QVERIFY(prompts.boxes.isEmpty());
    // Both stores are still waiting at this point. Each keeps its own mode number, and the boxes
    // come in the order the frames were sent.
    acknowledge(f.frames);
    QCOMPARE(prompts.texts(), (QStringList{ "成功保存到效果模式7!", "成功保存到效果模式20!" }));
    QCOMPARE(prompts.boxes.first().kind, Prompts::Kind::Information);
    QCOMPARE(int(fx(16).presetNumber), 4);
    QCOMPARE(f.widget<QToolButton>("toolButton_Save")->popupMode(), QToolButton::InstantPopup);
}

void TestEffectsPresets::toldOnceAcknowledged_data()
{
    QTest::addColumn<QString>("action"); // "recall", "store" or "import"
    QTest::addColumn<QString>("link");   // what the link reports before the acknowledgement; "no answer": the console sends no section
    QTest::addColumn<QString>("text");
    // Three actions with five link events give fifteen rows. Four of them expect a box: the
    // undisturbed row of each action, and the store when the console sends no section.
    const struct { const char* action; const char* text; } actions[] = {
        { "recall", "调用完成!" }, { "store", "成功保存到效果模式3!" }, { "import", "数据调用完成!" } };
    for (const auto& a : actions)
        for (const char* link : { "nothing", "gives up", "device lost", "opened again", "no answer" }) {
            // The store has no answer of its own; a recall or an import is done once the console's section is in.
            const bool told = QString(link) == "nothing" || (QString(link) == "no answer" && QString(a.action) == "store");
            QTest::newRow(qPrintable(QString("%1, link %2").arg(a.action, link)))
                << QString(a.action) << QString(link) << (told ? QString(a.text) : QString());
        }
}

// The action is told done once the console has acknowledged every frame of it,
// once; never when the link went before that.
void TestEffectsPresets::toldOnceAcknowledged()
{
    QFETCH(QString, action);
    QFETCH(QString, link);
    QFETCH(QString, text);
    Fixture f;
    f.show(15);
    const QString path = dir.filePath("told.fx");
    // The current engine packed as a file, so the import row has content that the import accepts.
    QVERIFY(writeFile(path, AllData::getFxFileData()));
    PromptRecorder prompts;
    // Queued for each row, though just the import opens a file chooser.
    prompts.fileAnswers << path;
    if (action == "recall")
        withDialog(f, [](LoadFxMode* d) { d->modeButton(2)->click(); });
    else if (action == "store")
        trigger(f, "User-3");
    else
        withDialog(f, [](LoadFxMode* d) { d->findChild<QPushButton*>("Mode_PC")->click(); });
    // An import uploads the effect blocks and the EQ as two frames; a recall or a store is a
    // single frame.
    QCOMPARE(f.frames.size(), action == "import" ? 2 : 1);
    QVERIFY(prompts.boxes.isEmpty());
    // Other frames, and not yet the last one of the action, tell nothing.
    acknowledge({ AllData::buildCommand(63, 15, 23) });
    // For an import this acknowledges the first of two frames. For the other actions the list is
    // empty, so nothing is reported.
    acknowledge(f.frames.mid(0, f.frames.size() - 1), link == "no answer");
    QVERIFY(prompts.boxes.isEmpty());

    auto* l = fxtest::OpenLink::link();
    // Each of these events drops the waiting action. The acknowledgements that follow match its
    // frames but must not bring up the box any more.
    if (link == "gives up")
        emit l->exception_signals(-2);
    else if (link == "device lost")
        emit l->exception_signals(-3);
    else if (link == "opened again")
        emit l->InitStatus(2);
    acknowledge(f.frames, link == "no answer");
    // The same frames a second time: an action already told as done must not be told again.
    acknowledge(f.frames, link == "no answer");
    QCOMPARE(prompts.texts(), text.isEmpty() ? QStringList() : QStringList{ text });
}

void TestEffectsPresets::exportOfValuesOutOfRange_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("declined") << false;
    QTest::newRow("confirmed") << true;
}

// A preset the import would refuse is written only when the operator confirms it.
void TestEffectsPresets::exportOfValuesOutOfRange()
{
    QFETCH(bool, confirmed);
    const QString ask = QStringLiteral("调音台中有本程序无法再导入的数值，仍要保存吗？");
    Fixture f;
    fxtest::seedEngine(fx(15), 0);
    // This one value puts an otherwise accepted record outside the import's range, as the
    // checkFxFile() call at the end confirms.
    fx(15).wahParams[4] = 9;
    f.show(15);
    const QString path = dir.filePath(confirmed ? "kept.fx" : "declined.fx");
    PromptRecorder prompts;
    prompts.fileAnswers << path;
    prompts.buttonAnswers << (confirmed ? QMessageBox::Yes : QMessageBox::No);
    trigger(f, "导出到电脑");
    // Declining ends the export after the question. Confirming goes on to the normal completion
    // box.
    QCOMPARE(prompts.texts(), confirmed ? (QStringList{ask, QStringLiteral("数据保存完成!")}) : QStringList{ask});
    QCOMPARE(prompts.boxes.first().kind, Prompts::Kind::Question);
    // With No as the default, pressing Enter at the question writes nothing.
    QCOMPARE(prompts.boxes.first().defaultButton, QMessageBox::No);
    QCOMPARE(QFile::exists(path), confirmed);
    // A confirmed export writes the values as they are, without forcing them into range.
    if (confirmed)
        QCOMPARE(readAll(path), AllData::getFxFileData());
    QVERIFY(!AllData::checkFxFile(AllData::getFxFileData()));
    QVERIFY(f.frames.isEmpty());
}

void TestEffectsPresets::exportImportRoundTrip()
{
    Fixture f;
    fxtest::seedEngine(fx(15), 0);
    const FxChannelData source = fx(15);
    // The preset number is not part of what an import applies, so engine 16 must keep its own.
    const quint8 fx2Preset = fx(16).presetNumber;
    f.show(15);
    const QString path = dir.filePath("round.fx");
    PromptRecorder prompts;
    prompts.fileAnswers << path;
    trigger(f, "导出到电脑");
    QCOMPARE(prompts.files.size(), 1);
    QVERIFY(prompts.files[0].save);
    QCOMPARE(prompts.files[0].caption, QString("保存数据"));
    QCOMPARE(prompts.files[0].dir, QString("Data"));
    QCOMPARE(prompts.files[0].filter, QString("Text Files(*.fx)"));
    QCOMPARE(prompts.texts(), QStringList{ "数据保存完成!" });
    const QByteArray file = readAll(path);
    // The 91 bytes are a 5-byte opening marker, 46 effect bytes from 5, a 3-byte effect end marker
    // at 51, a 5-byte filter marker at 54, 29 EQ bytes from 59 and 3 closing bytes.
    QCOMPARE(file.size(), 91);
    QCOMPARE(file, AllData::getFxFileData());
    QVERIFY(f.frames.isEmpty());

    // Into the other engine through the dialog.
    f.show(16);
    // Just the boxes are cleared. The recorded choosers stay, so the import's chooser is read with
    // last().
    prompts.boxes.clear();
    prompts.fileAnswers << path;
    withDialog(f, [](LoadFxMode* d) { d->findChild<QPushButton*>("Mode_PC")->click(); });
    QVERIFY(!f.editor->presetDialog()->isVisible());
    QCOMPARE(prompts.files.last().caption, QString("打开数据"));
    QVERIFY(!prompts.files.last().save);
    QVERIFY(prompts.boxes.isEmpty());
    acknowledge(f.frames);
    QCOMPARE(prompts.texts(), QStringList{ "数据调用完成!" });
    QCOMPARE(AllData::fxFileData, file);
    // The console's answer held nothing but ones, so these comparisons also show that the answer
    // did not overwrite the imported values.
    QCOMPARE(effectArea(fx(16)), effectArea(source));
    QVERIFY(sameEq(fx(16), source));
    QCOMPARE(int(fx(16).presetNumber), int(fx2Preset));
    // getFxFileData() takes no channel, so the current channel is set to 16 to have the comparison
    // at the end pack the engine that was imported into.
    DeviceState::currentChannel = 16;
    const QList<QByteArray> sent = f.payloads();
    QCOMPARE(sent.size(), 2);
    // The payloads are slices of the file behind a header: bytes 5 to 50 for the effects, with
    // 0xFF ahead of them, and bytes 59 to 87 for the EQ. The markers are not sent.
    QCOMPARE(sent[0], bytes({ 0xF2, 0xA0, 16, 0, 0xFF }) + file.mid(5, 46));
    QCOMPARE(sent[1], bytes({ 0xF2, 0x09, 16, 0 }) + file.mid(59, 29));
    // The page shows the loaded record.
    QCOMPARE(f.widget<QComboBox>("comboBox_Reverb")->currentIndex(), int(source.blockType[3]));
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QString::number(source.hpfFreq) + "Hz");
    QCOMPARE(f.chart->eqData().lowCutFreq, float(source.hpfFreq));
    // Exported again, byte for byte the same file.
    QCOMPARE(AllData::getFxFileData(), file);
}

void TestEffectsPresets::exportTruncatesAndReportsFailure()
{
    Fixture f;
    f.show(15);
    const QString path = dir.filePath("long.fx");
    // Longer than an export, so a tail of the old content would show as a size above 91.
    QVERIFY(writeFile(path, QByteArray(500, 'x')));
    PromptRecorder prompts;
    // The second path lies in a folder that does not exist, so that export cannot create its file.
    prompts.fileAnswers << path << dir.filePath("missing/dir/out.fx");
    trigger(f, "导出到电脑");
    trigger(f, "导出到电脑");
    QCOMPARE(readAll(path).size(), 91);
    // A device that takes the open but not the bytes fails only when they are flushed.
    prompts.fileAnswers << QStringLiteral("/dev/full");
    trigger(f, "导出到电脑");
    QCOMPARE(prompts.texts(),
             (QStringList{ "数据保存完成!", "数据保存中，出现未知错误!", "数据保存中，出现未知错误!" }));
    for (int i : { 1, 2 }) {
        QCOMPARE(prompts.boxes[i].kind, Prompts::Kind::Information);
        QCOMPARE(prompts.boxes[i].parent, f.editor);
    }
}

void TestEffectsPresets::importRejects_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    // Rows are built before the test body creates its Fixture, so the channel and the defaults are
    // set here to get a known starting file.
    DeviceState::currentChannel = 15;
    AllData::loadDefaults();
    fxtest::seedEngine(fx(15), 1);
    // The valid file that the other rows alter in one respect, so a refusal can be traced to that
    // change.
    const QByteArray good = AllData::getFxFileData();
    QTest::newRow("90 bytes") << good.left(90) << true;
    QTest::newRow("92 bytes") << (good + 'x') << true;
    QTest::newRow("empty") << QByteArray() << true;
    QByteArray noFirst = good;
    noFirst[3] = '\x05';
    QTest::newRow("no first marker") << noFirst << true;
    QByteArray noSecond = good;
    noSecond[57] = '\x02';
    QTest::newRow("no second marker") << noSecond << true;
    // An end marker placed at 40, inside the effect bytes, makes the body end before its full
    // length.
    QByteArray shortBody = good;
    shortBody.replace(40, 3, QByteArray("\xF2\xF1\xF0", 3));
    QTest::newRow("short effect body") << shortBody << true;
    QByteArray noEffectEnd = good;
    noEffectEnd.replace(51, 3, QByteArray(3, '\0'));
    QTest::newRow("no effect end marker") << noEffectEnd << true;
    // The filter marker is moved from 54 to 10. A plain search would still find it, but it is not
    // where the effect part ends.
    QByteArray filterInEffect = good;
    filterInEffect.replace(10, 5, QByteArray("\xF0\xF1\xF2\x01\x05", 5));
    filterInEffect.replace(54, 5, QByteArray(5, '\0'));
    QTest::newRow("filter marker inside the effect body") << filterInEffect << true;
    QTest::newRow("unreadable") << QByteArray() << false;
    // Well formed, with a value out of its range.
    const auto with = [&good](std::initializer_list<std::pair<int, int>> bytes) {
        // Works on a copy, so one row's changes do not carry over into the next.
        QByteArray file = good;
        for (const auto& b : bytes)
            file[b.first] = char(b.second);
        return file;
    };
    QTest::newRow("reverb program 77") << with({ { 8, 77 } }) << true;
    QTest::newRow("reverb program 12") << with({ { 8, 12 } }) << true;
    QTest::newRow("mode effect type 200") << with({ { 9, 200 } }) << true;
    QTest::newRow("mode effect type 8") << with({ { 9, 8 } }) << true;
    QTest::newRow("block switch 128") << with({ { 10, 128 } }) << true;
    QTest::newRow("wah type 2") << with({ { 14, 2 } }) << true;
    QTest::newRow("distortion type 99") << with({ { 21, 99 } }) << true;
    QTest::newRow("distortion type 7") << with({ { 21, 7 } }) << true;
    QTest::newRow("reverb parameter 255") << with({ { 31, 255 } }) << true;
    QTest::newRow("mode parameter 128") << with({ { 50, 128 } }) << true;
    QTest::newRow("pitch parameter 255") << with({ { 25, 255 } }) << true;
    QTest::newRow("EQ switch 255") << with({ { 59, 255 } }) << true;
    QTest::newRow("low cut 0 Hz") << with({ { 60, 0 }, { 61, 0 } }) << true;
    QTest::newRow("low cut 19 Hz") << with({ { 60, 0 }, { 61, 19 } }) << true;
    QTest::newRow("low-cut type 10") << with({ { 62, 10 } }) << true;
    QTest::newRow("high cut 65535 Hz") << with({ { 63, 0xFF }, { 64, 0xFF } }) << true;
    // Frequencies are stored high byte first: 0x4E21 is 20001, one above the highest accepted
    // value, and 0x0013 above is 19, one below the lowest.
    QTest::newRow("high cut 20001 Hz") << with({ { 63, 0x4E }, { 64, 0x21 } }) << true;
    QTest::newRow("high-cut type 255") << with({ { 65, 255 } }) << true;
    QTest::newRow("high shelf 200") << with({ { 67, 200 } }) << true;
    // Gains are tenths of a dB around 120, so 255 means (255 - 120) / 10 = +13.5 dB. The accepted
    // 0 to 240 cover -12 to +12 dB.
    QTest::newRow("gain +13.5 dB") << with({ { 68, 255 } }) << true;
    QTest::newRow("gain 241") << with({ { 84, 241 } }) << true;
    QTest::newRow("Q 0") << with({ { 69, 0 } }) << true;
    // Q is stored in tenths: 151 is 15.1, just above the accepted 3 to 150, which is 0.3 to 15.0.
    QTest::newRow("Q 15.1") << with({ { 85, 151 } }) << true;
    QTest::newRow("band at 0 Hz") << with({ { 74, 0 }, { 75, 0 } }) << true;
    QTest::newRow("band at 65535 Hz") << with({ { 86, 0xFF }, { 87, 0xFF } }) << true;
}

void TestEffectsPresets::importRejects()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    Fixture f;
    f.show(16);
    // The row's name makes the path unique. The last structural row creates a folder, which could
    // not share a path with a file.
    const QString path = dir.filePath(QString("bad-%1.fx").arg(QTest::currentDataTag()));
    if (exists)
        QVERIFY(writeFile(path, content));
    else
        QVERIFY(QDir(dir.path()).mkpath(path)); // a folder reads as nothing
    importRefused(f, path);
}

void TestEffectsPresets::importSpecialFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("link to the zero device") << "zero";
    QTest::newRow("big sparse file") << "sparse";
    QTest::newRow("link to a 91-byte pipe name") << "fifo link";
}

// Neither a pipe nor a device is opened, and a big file is not read.
void TestEffectsPresets::importSpecialFiles()
{
    QFETCH(QString, kind);
    Fixture f;
    f.show(16);
    const QString path = dir.filePath(QString("special-%1.fx").arg(QTest::currentDataTag()));
    // mkfifo() and QFile::link() both fail when the name already exists, so a leftover is removed
    // first.
    QFile::remove(path);
    if (kind == "fifo") {
        // Opening a pipe that has no writer would block, so an import that tried it would hang the
        // test instead of failing it.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "sparse") {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // resize() sets the length to 1500 MiB without writing the data, so a file system with
        // sparse files needs hardly any space for it.
        QVERIFY(big.resize(Q_INT64_C(1500) * 1024 * 1024));
    } else {
        const QString pipe = path + ".pipe";
        QFile::remove(pipe);
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // The chosen path is a link here, so its kind has to be judged by what it leads to.
        QVERIFY(QFile::link(pipe, path));
    }
    importRefused(f, path);
    QFile::remove(path);
}

void TestEffectsPresets::importRefused(Fixture& f, const QString& path)
{
    // Two recognisable leftovers that must fare differently: a refused import empties fxFileData
    // but leaves fxSectionData as it was. The caller must already have the page on channel 16,
    // since that record is compared below.
    DeviceState::fxSectionData = QByteArray("stale");
    AllData::fxFileData = QByteArray("old");
    const FxChannelData before = fx(16);
    PromptRecorder prompts;
    prompts.fileAnswers << path;
    // Calls the import slot by name; other tests reach it through the Mode_PC button.
    withDialog(f, [](LoadFxMode* d) { QMetaObject::invokeMethod(d, "DownloadFromPC"); });
    QVERIFY(!f.editor->presetDialog()->isVisible());
    QCOMPARE(prompts.texts(), QStringList{ "数据错误，请核对数据!" });
    QCOMPARE(prompts.boxes.first().kind, Prompts::Kind::Information);
    // A refusal is shown over the preset dialog, while a failed export has the page as its parent.
    QCOMPARE(prompts.boxes.first().parent, f.editor->presetDialog());
    QVERIFY(AllData::fxFileData.isEmpty());
    QVERIFY(f.frames.isEmpty());
    QCOMPARE(std::memcmp(&before, &fx(16), sizeof before), 0);
    QCOMPARE(DeviceState::fxSectionData, QByteArray("stale"));
}

// A file with every field on an edge of its range is applied and uploaded;
// reserved bytes are carried as they are.
void TestEffectsPresets::importEdgesAccepted()
{
    // One round with the lowest and one with the highest values, so a limit that is off by one at
    // either end makes a round fail.
    for (bool high : { false, true }) {
        Fixture f;
        f.show(16);
        DeviceState::currentChannel = 16;
        // Starts from a packed file so that the markers are in place; the value bytes are
        // overwritten below.
        QByteArray file = AllData::getFxFileData();
        const auto put = [&file](int at, int low, int highValue, bool h) { file[at] = char(h ? highValue : low); };
        put(8, 0, 11, high);                 // reverb program
        put(9, 0, 7, high);                  // mode effect type
        // Fills the whole range first, including type and reserved bytes that have other limits.
        // Those are set again afterwards, so the lines below must stay after this loop.
        for (int at = 10; at <= 50; ++at)    // switches and parameters
            put(at, 0, 127, high);
        put(14, 0, 1, high);                 // wah type
        put(21, 0, 6, high);                 // distortion type
        file[5] = file[6] = file[7] = file[22] = file[23] = char(0xFF); // reserved
        put(59, 0, 127, high);
        // The two cut frequencies and the five bands, high byte first: 0x0014 is 20 Hz and 0x4E20
        // is 20000 Hz.
        for (int at : { 60, 63, 70, 74, 78, 82, 86 }) {
            file[at] = char(high ? 0x4E : 0x00);
            file[at + 1] = char(high ? 0x20 : 0x14);
        }
        put(62, 0, 6, high);                 // cut types: the combos' seven items
        put(65, 0, 6, high);
        put(66, 0, 127, high);
        put(67, 0, 127, high);
        // A band takes four bytes: gain, Q and a two-byte frequency. Band 4, for example, has its
        // gain at 84, its Q at 85 and its frequency at 86.
        for (int band = 0; band < 5; ++band) {
            put(68 + 4 * band, 0, 240, high);
            put(69 + 4 * band, 3, 150, high);
        }
        const QString path = dir.filePath(high ? "high.fx" : "low.fx");
        QVERIFY(writeFile(path, file));
        PromptRecorder prompts;
        prompts.fileAnswers << path;
        withDialog(f, [](LoadFxMode* d) { d->findChild<QPushButton*>("Mode_PC")->click(); });
        acknowledge(f.frames);
        QCOMPARE(prompts.texts(), QStringList{ "数据调用完成!" });
        QCOMPARE(f.payloads().size(), 2);
        DeviceState::currentChannel = 16;
        // Packing the record again must give back the whole file, reserved bytes included. Hex
        // text makes a differing byte readable in the failure message.
        QCOMPARE(AllData::getFxFileData().toHex(), file.toHex());
    }
}

void TestEffectsPresets::exportAddsSuffix_data()
{
    // The suffix is added just to a name that has none; another suffix the operator typed is kept.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "mypreset" << "mypreset.fx";
    QTest::newRow("with the suffix") << "mine.fx" << "mine.fx";
    QTest::newRow("another suffix") << "mine.txt" << "mine.txt";
}

void TestEffectsPresets::exportAddsSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // A folder of its own, so the listing below shows exactly what this export left behind.
    QTemporaryDir out;
    Fixture f;
    f.show(15);
    PromptRecorder prompts;
    prompts.fileAnswers << out.filePath(typed);
    trigger(f, "导出到电脑");
    QCOMPARE(prompts.texts(), QStringList{ "数据保存完成!" });
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{ written });
    QCOMPARE(readAll(out.filePath(written)), AllData::getFxFileData());
}

// A write that fails part way leaves the file it was to replace as it was.
void TestEffectsPresets::failedExportKeepsEarlierFile()
{
    QTemporaryDir out;
    Fixture f;
    f.show(15);
    const QString path = out.filePath("old.fx");
    const QByteArray earlier(500, 'e');
    QVERIFY(writeFile(path, earlier));
    PromptRecorder prompts;
    prompts.fileAnswers << path;
    {
        // 50 bytes is less than the 91 of an export, so the write starts and then fails. The block
        // ends the limit's lifetime before the results are checked.
        SizeLimit limit(50);
        QVERIFY(limit.ok);
        trigger(f, "导出到电脑");
    }
    QCOMPARE(prompts.texts(), QStringList{ "数据保存中，出现未知错误!" });
    QCOMPARE(readAll(path), earlier);
    // Also shows that no partly written temporary file stays beside the old one.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{ "old.fx" });
}

void TestEffectsPresets::importReadOnlyFile()
{
    Fixture f;
    fxtest::seedEngine(fx(15), 0);
    // Selects engine 15 as the source of the file before the page moves to 16, the engine the file
    // is imported into.
    DeviceState::currentChannel = 15;
    const QByteArray file = AllData::getFxFileData();
    f.show(16);
    const QString path = dir.filePath("readonly.fx");
    QVERIFY(writeFile(path, file));
    // Write permission is taken away after the content is written, so an import that asked for
    // write access would be refused as an ordinary user.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    PromptRecorder prompts;
    prompts.fileAnswers << path;
    withDialog(f, [](LoadFxMode* d) { d->findChild<QPushButton*>("Mode_PC")->click(); });
    acknowledge(f.frames);
    QCOMPARE(prompts.texts(), QStringList{ "数据调用完成!" });
    QCOMPARE(f.payloads().size(), 2);
    QCOMPARE(readAll(path), file); // opened for reading only, left as it was
    QCOMPARE(QFileInfo(path).permissions() & QFile::WriteOwner, QFile::Permissions());
}

void TestEffectsPresets::actsOnPageEngineOnly()
{
    Fixture f;
    fxtest::seedEngine(fx(15), 0);
    f.show(15);
    const FxChannelData fx2 = fx(16);
    PromptRecorder prompts;

    // The DCA dialog chose a group while this page is in front.
    DeviceState::currentChannel = 38;
    withDialog(f, [](LoadFxMode* d) { d->modeButton(4)->click(); });
    // The frame names channel 15 although the shared current channel was 38. takePayloads() also
    // empties the record, so the check for no frames at the end covers just what follows.
    QCOMPARE(f.takePayloads(), QList<QByteArray>{ bytes({ 0x1F, 15, 5 }) });
    QCOMPARE(int(fx(15).presetNumber), 5);

    DeviceState::currentChannel = 40;
    const QString path = dir.filePath("dca.fx");
    prompts.fileAnswers << path;
    trigger(f, "导出到电脑");
    // The export puts the current channel back to the page's engine, and the next line relies on
    // that when it packs the record for comparison.
    QCOMPARE(DeviceState::currentChannel, 15);
    QCOMPARE(readAll(path), AllData::getFxFileData());

    // The dialog itself does nothing for a channel without an effect engine.
    LoadFxMode* d = f.editor->presetDialog();
    // Channels next to 15 and 16 on both sides, and others far from them.
    for (int ch : { -100, 14, 17, 37, 42 }) {
        DeviceState::currentChannel = ch;
        prompts.boxes.clear();
        const int files = prompts.files.size();
        // Called on the dialog directly, because going through the page would first set the
        // current channel to an engine.
        d->Mode(2);
        QMetaObject::invokeMethod(d, "DownloadFromPC");
        d->show();
        d->close();
        QVERIFY(prompts.boxes.isEmpty());
        QCOMPARE(prompts.files.size(), files);
    }
    QVERIFY(f.frames.isEmpty());
    QCOMPARE(std::memcmp(&fx2, &fx(16), sizeof fx2), 0);
}

void TestEffectsPresets::cancelledDialogsDoNothing()
{
    Fixture f;
    f.show(15);
    const FxChannelData before = fx(15);
    PromptRecorder prompts;
    // No file answer is queued, so both choosers end as cancelled.
    trigger(f, "导出到电脑");
    withDialog(f, [](LoadFxMode* d) { d->findChild<QPushButton*>("Mode_PC")->click(); });
    // Both choosers did open, so the unchanged state below comes from cancelling and not from
    // actions that never started.
    QCOMPARE(prompts.files.size(), 2);
    QVERIFY(prompts.boxes.isEmpty());
    QVERIFY(!f.editor->presetDialog()->isVisible());
    QVERIFY(f.frames.isEmpty());
    QCOMPARE(std::memcmp(&before, &fx(15), sizeof before), 0);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEffectsPresets)
#include "tst_effects_presets.moc"
