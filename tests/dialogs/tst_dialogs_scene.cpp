// The scene dialog: recall and store frames, the highlight, the captions of both
// directions, cancel, the whole-state export and import with their checks, what
// it does without a console, the window drag.

#include "dialogtest.h"
#include "promptrecorder.h"
#include "sizelimit.h"

#include "load_save.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using dialogtest::hex;

namespace {

// Compared as a substring of a button's style sheet, so it must match the dialog's own text to the
// character, spaces and commas included.
const char* const kOrange = "color: rgb(255,127,39)";

// Takes the mode number, which counts from 1, while modeButton() takes an index from 0: mode 7 is
// looked up as button 6.
bool highlighted(Load_Save& d, int n)
{
    return d.modeButton(n - 1)->styleSheet().contains(QLatin1String(kOrange));
}

// Counts every mode button with any style sheet at all, not just the orange one. A highlight that
// moved but left some style on the old button therefore gives 2 instead of 1.
int highlightCount(Load_Save& d)
{
    int n = 0;
    for (int i = 0; i < Load_Save::ModeCount; ++i)
        n += d.modeButton(i)->styleSheet().isEmpty() ? 0 : 1;
    return n;
}

// The checks are Qt Test macros, which on failure record it and return from this helper alone, so
// the calling test goes on. The QFile is closed when the function ends, which flushes the bytes
// before the dialog opens the same path.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Exactly one error box, titled with the model name, above the main window.
bool oneErrorBox(const PromptRecorder& prompts, QWidget* main)
{
    // The size test comes first because first() on an empty list is not allowed; the && stops
    // there when no box was shown.
    return prompts.boxes.size() == 1 && prompts.boxes.first().kind == Prompts::Kind::Critical
        && prompts.boxes.first().title == QLatin1String("Brelt") && prompts.boxes.first().parent == main;
}

// Offsets of the image (input extras), one field of each range: field, offset,
// two bytes, lowest and highest value.
struct Field { const char* name; int offset; bool word; int low; int high; };
// Later channels repeat the first one's layout at a fixed step. The first delay is at 364 = 324 +
// 40 and an input channel takes 43 bytes, so the CH13 delay is at 324 + 12 * 43 + 40 = 880.
// Entries must not overlap, since rangeEdgesAccepted() sets them all in one image, and low cut
// must stay at index 10, which badImport_data() uses by number.
const Field kStateFields[] = {
    {"gain", 0, false, 0, 63},
    {"phantom", 15, false, 0, 127},
    {"effect send", 39, false, 0, 250},
    {"AUX pan", 63, false, 0, 200},
    {"AUX send", 131, false, 0, 250},
    {"AUX tap", 199, false, 0, 127},
    {"effect MAIN send, left row", 282, false, 0, 250},
    {"effect MAIN send, right row", 303, false, 0, 250},
    {"pan", 309, false, 0, 200},
    {"fader", 324, false, 0, 250},
    {"low cut", 325, true, 20, 20000},
    {"low-cut type", 327, false, 0, 6},
    {"high cut", 328, true, 20, 20000},
    {"EQ gain", 332, false, 0, 240},
    {"EQ Q", 337, false, 3, 150},
    {"band frequency", 342, true, 20, 20000},
    {"high shelf", 353, false, 0, 127},
    {"gate threshold", 354, false, 0, 32},
    {"gate hold", 356, false, 0, 127},
    {"compressor threshold", 359, false, 0, 56},
    {"ratio", 360, false, 0, 100},
    {"delay", 364, false, 0, 100},
    {"phase", 365, false, 0, 127},
    {"feedback", 366, false, 0, 5},
    {"CH13 delay", 324 + 12 * 43 + 40, false, 0, 100},
    {"FX2 Q", 963 + 30 + 17, false, 3, 150},
    {"AUX1 fader", 1023, false, 0, 250},
    {"AUX3/4 band 12", 1023 + 2 * 64 + 54, true, 20, 20000},
    {"AUX1 delay right", 1023 + 62, false, 0, 100},
    {"MAIN pan", 1343, false, 0, 200},
    {"preset number", 1344, false, 0, 40},
    {"reverb program", 1348, false, 0, 11},
    {"mode effect type", 1349, false, 0, 7},
    {"wah switch", 1350, false, 0, 127},
    {"wah type", 1354, false, 0, 1},
    {"distortion type", 1361, false, 0, 6},
    {"pitch tone", 1365, false, 0, 127},
    {"FX2 mode effect", 1391 + 46, false, 0, 127},
};

// Works on its own copy of the image, so a caller can derive many variants from one good image,
// each with a single field changed.
QByteArray withField(QByteArray image, const Field& f, int value)
{
    // Two-byte fields are stored high byte first: 20000 is 0x4E20, so 0x4E goes to the offset and
    // 0x20 to the byte after it.
    if (f.word) {
        image[f.offset] = char((value >> 8) & 0xFF);
        image[f.offset + 1] = char(value & 0xFF);
    } else {
        // Just the low 8 bits are kept, so -1 would be stored as 255. Values one above the highest
        // limit in the table, such as 251, still fit.
        image[f.offset] = char(value & 0xFF);
    }
    return image;
}

// Resets the shared AllData tables as a side effect, so a test must call it before it puts its own
// values there.
QByteArray defaultImage()
{
    AllData::loadDefaults();
    return AllData::getStateData();
}

} // namespace

// Each slot drives a real Load_Save with mouse clicks and checks three outlets: the frames it
// sends (FrameLog), the boxes and file dialogs it asks for (PromptRecorder) and the static AllData
// tables. As AllData outlives a test, init() puts back the parts used here.
class TestScene : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every data row, but calls a _data slot once before
    // its first row's init(). The _data slots therefore see neither the dialog nor the temporary
    // folder.
    void init();
    void cleanup();

    void form();
    void buttons_data();
    void buttons();
    void storeNotToldWhenTheLinkGoes();
    void highlight();
    void opensOverMainWindow();
    void captions_data();
    void captions();
    void modeChangeWhileShown();
    void cancelledFileDialog_data();
    void cancelledFileDialog();
    void exportThenImport();
    void exportOfValuesOutOfRange_data();
    void exportOfValuesOutOfRange();
    void badImport_data();
    void badImport();
    void failedExport_data();
    void failedExport();
    void offline_data();
    void offline();
    void failedExportKeepsEarlierFile();
    void exportAddsSuffix_data();
    void exportAddsSuffix();
    void rangeEdgesAccepted();
    void drag();

private:
    QWidget* main = nullptr;
    // Never deleted on its own: cleanup() deletes main and relies on the dialog being its child.
    Load_Save* dialog = nullptr;
    QTemporaryDir* work = nullptr;
    PromptRecorder* guard = nullptr; // no real box ever blocks a test
    QString oldCwd;
};

// The static tables are reset before the dialog is built, and the recorder is in place before any
// window exists.
void TestScene::init()
{
    AllData::loadDefaults();
    AllData::userMode = 0;
    AllData::sceneData.clear();
    // The model name is what the dialog puts in the title of its boxes, so the tests compare those
    // titles with this text.
    AllData::modelName = QStringLiteral("Brelt");
    oldCwd = QDir::currentPath();
    work = new QTemporaryDir;
    // Relative paths such as "data" or "nowhere/deeper/x.qv" now resolve inside a fresh folder, so
    // no row sees files of an earlier one.
    QVERIFY(QDir::setCurrent(work->path()));
    guard = new PromptRecorder;
    main = new QWidget;
    main->show();
    dialog = new Load_Save(main);
    // As the main window opens it: with a console connected.
    dialog->setOnline(true);
}

// The windows go first, while the recorder can still catch a prompt. The old working directory is
// restored before the QTemporaryDir is deleted, because its destructor removes the folder the
// process would otherwise still be standing in.
void TestScene::cleanup()
{
    delete main;
    delete guard;
    QDir::setCurrent(oldCwd);
    delete work;
}

void TestScene::form()
{
    QCOMPARE(dialog->size(), QSize(574, 394));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->mode(), int(Load_Save::LoadMode));
    QCOMPARE(dialog->highlightedMode(), -1);
    QCOMPARE(dialog->modeButton(0)->objectName(), QStringLiteral("Mode1"));
    QCOMPARE(dialog->modeButton(99)->objectName(), QStringLiteral("Mode100"));
    QCOMPARE(dialog->modeButton(100)->objectName(), QStringLiteral("Mode_PC"));
    // Valid indexes run from 0 to 100, the last being the PC button; one step outside on either
    // side gives null instead of a button.
    QVERIFY(!dialog->modeButton(-1));
    QVERIFY(!dialog->modeButton(101));
    QCOMPARE(dialog->modeButton(0)->font().pointSize(), 11);
    QCOMPARE(dialog->modeButton(1)->font().pointSize(), 12);
    QCOMPARE(dialog->modeButton(50)->font().pointSize(), 11);
    QCOMPARE(dialog->modeButton(41)->text(), QStringLiteral("模式42"));
    // Row r holds modes 5r-4 .. 5r.
    QCOMPARE(dialog->modeButton(5)->parentWidget(), dialog->modeButton(9)->parentWidget());
    // Index 4 is mode 5, the end of row 1, while indexes 5 and 9 are modes 6 and 10, the two ends
    // of row 2.
    QVERIFY(dialog->modeButton(4)->parentWidget() != dialog->modeButton(5)->parentWidget());
    dialog->retranslate();
    // The form's own caption has no space before the number; retranslate() sets one that has.
    QCOMPARE(dialog->modeButton(41)->text(), QStringLiteral("模式 42"));
}

// An empty payload stands for no frame at all. userMode is the value expected after the click,
// from a start of 3: a recall changes it to the clicked mode, a store leaves it at 3. The last
// payload byte is the mode number counted from 1, so index 99 gives 100, which is hex 64.
void TestScene::buttons_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("userMode");
    QTest::addColumn<QStringList>("texts");
    const QStringList none;
    const QStringList stored{QStringLiteral("保存模式完成！")};
    QTest::newRow("recall 1") << 100 << 0 << hex("F3 01 01") << 1 << none;
    QTest::newRow("recall 7") << 100 << 6 << hex("F3 01 07") << 7 << none;
    QTest::newRow("recall 100") << 100 << 99 << hex("F3 01 64") << 100 << none;
    QTest::newRow("store 7") << 200 << 6 << hex("F3 00 07") << 3 << stored;
    QTest::newRow("store 100") << 200 << 99 << hex("F3 00 64") << 3 << stored;
    // A mode that is neither load nor save sends nothing and changes nothing, yet the click still
    // closes the dialog.
    QTest::newRow("other mode") << 150 << 6 << QByteArray() << 3 << none;
}

void TestScene::buttons()
{
    QFETCH(int, mode);
    QFETCH(int, index);
    QFETCH(QByteArray, payload);
    QFETCH(int, userMode);
    QFETCH(QStringList, texts);
    PromptRecorder prompts;
    AllData::userMode = 3;
    dialogtest::FrameLog log(dialog);
    dialog->setMode(mode);
    dialog->show();
    QTest::mouseClick(dialog->modeButton(index), Qt::LeftButton);

    // The whole list is compared, so a second, unwanted frame fails the row as well as a wrong
    // one.
    QCOMPARE(log.payloads, payload.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{payload});
    QVERIFY(log.checksMatch);
    QCOMPARE(AllData::userMode, userMode);
    // Told only once the console has acknowledged the frame; another frame's
    // acknowledgement, or one after the link went, tells nothing.
    QVERIFY(prompts.boxes.isEmpty());
    // A well-formed frame that is not the one sent, to show that the dialog compares the
    // acknowledged frame with the one it waits for.
    dialog->frameAcknowledged(AllData::buildCommand(43, 243, 50));
    QVERIFY(prompts.boxes.isEmpty());
    for (const QByteArray& frame : log.frames)
        dialog->frameAcknowledged(frame);
    QCOMPARE(prompts.texts(), texts);
    // The same acknowledgement a second time must add no second message: the pending store is used
    // up by the first.
    for (const QByteArray& frame : log.frames)
        dialog->frameAcknowledged(frame);
    QCOMPARE(prompts.texts(), texts);
    for (const Prompts::Box& b : prompts.boxes) {
        QCOMPARE(b.kind, Prompts::Kind::About);
        QCOMPARE(b.title, QStringLiteral("Brelt"));
        QCOMPARE(b.parent, main);
    }
    QVERIFY(!dialog->isVisible());
}

// The link gave up before the store was acknowledged: only its failure is told.
void TestScene::storeNotToldWhenTheLinkGoes()
{
    PromptRecorder prompts;
    dialogtest::FrameLog log(dialog);
    dialog->setMode(Load_Save::SaveMode);
    dialog->show();
    QTest::mouseClick(dialog->modeButton(6), Qt::LeftButton);
    QCOMPARE(log.frames.size(), 1);
    // Going offline drops the pending store, and coming back does not revive it. The frame
    // acknowledged next is the very one sent, so nothing but that forgotten state keeps the box
    // away.
    dialog->setOnline(false);
    dialog->setOnline(true);
    dialog->frameAcknowledged(log.frames.first());
    QVERIFY(prompts.boxes.isEmpty());
}

void TestScene::highlight()
{
    // Nothing reported yet: no highlight.
    dialog->show();
    // init() sets userMode to 0, which is outside 1..100, so no button is marked.
    QCOMPARE(highlightCount(*dialog), 0);
    // A new dialog starts in LoadMode, so this click is a recall: it sets userMode to 3 and hides
    // the dialog. The highlight follows at the next show().
    QTest::mouseClick(dialog->modeButton(2), Qt::LeftButton);
    dialog->show();
    QVERIFY(highlighted(*dialog, 3));

    // Recall of mode 7 moves it at the next showing.
    QTest::mouseClick(dialog->modeButton(6), Qt::LeftButton);
    // The dialog is hidden here and userMode is already 7, but the style sheets are still those of
    // the last showing.
    QVERIFY(highlighted(*dialog, 3));
    dialog->show();
    QVERIFY(highlighted(*dialog, 7));
    QCOMPARE(highlightCount(*dialog), 1);
    QCOMPARE(dialog->highlightedMode(), 7);
    // Each button keeps its form's font, highlighted or not.
    QCOMPARE(dialog->modeButton(2)->font().pointSize(), 12);
    // A style sheet can disturb a widget's font, so both the button that lost the highlight and
    // the one that gained it are checked.
    QCOMPARE(dialog->modeButton(6)->font().pointSize(), 12);
    QCOMPARE(dialog->modeButton(2)->font().family(), dialog->modeButton(3)->font().family());

    // A store does not move it; a mode outside 1..100 leaves it where it was.
    dialog->setMode(Load_Save::SaveMode);
    QTest::mouseClick(dialog->modeButton(9), Qt::LeftButton);
    AllData::userMode = 101;
    dialog->show();
    QVERIFY(highlighted(*dialog, 7));
    QCOMPARE(highlightCount(*dialog), 1);
}

// Shown over its main window, wherever that stands.
void TestScene::opensOverMainWindow()
{
    main->setGeometry(100, 80, 650, 500); // within the offscreen screen
    // Lets the window system apply the new geometry first, since the dialog takes its place from
    // the main window when shown.
    QTest::qWait(50);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY2(main->frameGeometry().contains(dialog->frameGeometry()),
             qPrintable(QStringLiteral("dialog at %1,%2").arg(dialog->x()).arg(dialog->y())));
}

void TestScene::captions_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::newRow("load") << 100 << QStringLiteral("调用") << QStringLiteral("从电脑导入");
    QTest::newRow("save") << 200 << QStringLiteral("保存") << QStringLiteral("导出到电脑");
    QTest::newRow("other") << 7 << QStringLiteral("Dialog") << QStringLiteral("上传到PC");
}

void TestScene::captions()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    dialog->setMode(mode);
    // setMode() on a hidden dialog leaves the title alone; title and caption are set when it is
    // shown.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
    dialog->show();
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(dialog->modeButton(100)->text(), caption);
}

// The title always names what a click will do.
void TestScene::modeChangeWhileShown()
{
    PromptRecorder prompts;
    AllData::userMode = 4;
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("调用"));
    // On a visible dialog setMode() must take effect at once, or the title would say recall while
    // a click stores. The highlight on mode 4 has to survive the change.
    dialog->setMode(Load_Save::SaveMode);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("保存"));
    QCOMPARE(dialog->modeButton(100)->text(), QStringLiteral("导出到电脑"));
    QVERIFY(highlighted(*dialog, 4));
    dialog->setMode(Load_Save::LoadMode);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("调用"));
    QCOMPARE(dialog->modeButton(100)->text(), QStringLiteral("从电脑导入"));

    // A hidden dialog waits for its showing.
    dialog->close();
    dialog->setMode(Load_Save::SaveMode);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("调用"));
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("保存"));
}

void TestScene::cancelledFileDialog_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("caption");
    QTest::newRow("import") << 100 << false << QStringLiteral("打开数据");
    QTest::newRow("export") << 200 << true << QStringLiteral("保存数据");
}

void TestScene::cancelledFileDialog()
{
    QFETCH(int, mode);
    QFETCH(bool, save);
    QFETCH(QString, caption);
    PromptRecorder prompts;
    dialogtest::FrameLog log(dialog);
    // An import that went ahead would reset this link to 100, as exportThenImport() shows, so a
    // value of 1 afterwards proves that cancelling touched nothing.
    AllData::inputData[0].linkPartner = 1;
    dialog->setMode(mode);
    dialog->show();
    // No file answer has been queued in the recorder, which stands for the operator cancelling the
    // file dialog.
    QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);

    QCOMPARE(prompts.files.size(), 1);
    const Prompts::FileRequest r = prompts.files.first();
    QCOMPARE(r.save, save);
    QCOMPARE(r.parent, static_cast<QWidget*>(dialog));
    QCOMPARE(r.caption, caption);
    QCOMPARE(r.dir, QStringLiteral("data"));
    QCOMPARE(r.filter, QStringLiteral("Quorvane Files(*.qv)"));
    // The start folder exists from the first use on.
    QVERIFY(QDir(QStringLiteral("data")).exists());
    QVERIFY(prompts.boxes.isEmpty());
    QVERIFY(log.payloads.isEmpty());
    QCOMPARE(AllData::inputData[0].linkPartner, 1);
    QVERIFY(!dialog->isVisible());
}

void TestScene::exportOfValuesOutOfRange_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("declined") << false;
    QTest::newRow("confirmed") << true;
}

// A state the import would refuse is written only when the operator confirms it.
void TestScene::exportOfValuesOutOfRange()
{
    QFETCH(bool, confirmed);
    const QString ask = QStringLiteral("调音台中有本程序无法再导入的数值，仍要保存吗？");
    PromptRecorder prompts;
    dialogtest::FrameLog log(dialog);
    dialogtest::fillTablesInRange();
    // The gain range ends at 63, so 200 is the one value out of range in tables that are otherwise
    // valid. The check on the image below confirms that the import would refuse it.
    AllData::inputData[2].gain = 200;
    const QByteArray image = AllData::getStateData();
    QVERIFY(!AllData::checkStateData(image));
    const QString path = QDir::current().filePath(QStringLiteral("data/out of range.qv"));
    QFile::remove(path);

    prompts.fileAnswers << path;
    prompts.buttonAnswers << (confirmed ? QMessageBox::Yes : QMessageBox::No);
    dialog->setMode(Load_Save::SaveMode);
    dialog->show();
    QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);
    // When declined, the question is the one box shown. When confirmed, the completion message
    // follows it, and the file must hold the state byte for byte, the odd value included.
    QCOMPARE(prompts.texts(), confirmed ? (QStringList{ask, QStringLiteral("数据保存完成!")}) : QStringList{ask});
    QCOMPARE(prompts.boxes.first().kind, Prompts::Kind::Question);
    // No is the default, so pressing Enter without reading does not write the file.
    QCOMPARE(prompts.boxes.first().defaultButton, QMessageBox::No);
    QCOMPARE(QFile::exists(path), confirmed);
    if (confirmed) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), image);
    }
    QVERIFY(log.payloads.isEmpty());
    QVERIFY(!dialog->isVisible());
}

void TestScene::exportThenImport()
{
    PromptRecorder prompts;
    dialogtest::FrameLog log(dialog);
    dialogtest::fillTablesInRange();
    const QByteArray image = AllData::getStateData();
    const QString path = QDir::current().filePath(QStringLiteral("data/scene one.qv"));

    prompts.fileAnswers << path;
    dialog->setMode(Load_Save::SaveMode);
    dialog->show();
    QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("数据保存完成!")});
    QCOMPARE(prompts.boxes.first().parent, main);
    QVERIFY(log.payloads.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), image);
    f.close();

    // Other tables and links by now; the upload carries the file unchanged.
    AllData::loadDefaults();
    // ch ^ 1 links neighbours in pairs: 0 with 1, 2 with 3 and so on. These values differ from the
    // 100 that the import writes, so a reset link can be told from an untouched one.
    for (int ch = 0; ch < AllData::InputCount; ++ch)
        AllData::inputData[ch].linkPartner = ch ^ 1;
    const QByteArray before = dialogtest::image(AllData::inputData);
    prompts.boxes.clear();
    prompts.fileAnswers << path;
    dialog->setMode(Load_Save::LoadMode);
    dialog->show();
    QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);

    QVERIFY(prompts.boxes.isEmpty());
    QCOMPARE(AllData::sceneData, image);
    // The upload, then the request for the console's dump of what it took.
    QCOMPARE(log.payloads, (QList<QByteArray>{hex("F2 00") + image, hex("FF F2 00")}));
    QVERIFY(log.checksMatch);
    // The import resets the links of the first 12 channels to 100 and leaves those from 12 up as
    // they were.
    for (int ch = 0; ch < 12; ++ch)
        QCOMPARE(AllData::inputData[ch].linkPartner, 100);
    for (int ch = 12; ch < AllData::InputCount; ++ch)
        QCOMPARE(AllData::inputData[ch].linkPartner, ch ^ 1);
    // Nothing else of the tables changes before the console answers.
    for (int ch = 0; ch < 12; ++ch)
        AllData::inputData[ch].linkPartner = ch ^ 1;
    QCOMPARE(dialogtest::image(AllData::inputData), before);
}

void TestScene::badImport_data()
{
    const QByteArray good = defaultImage();
    const int size = good.size();
    QTest::addColumn<QByteArray>("content"); // written to the file unless a kind names another one
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("short by one") << QByteArray(size - 1, 'x') << QString();
    QTest::newRow("long by one") << QByteArray(size + 1, 'x') << QString();
    QTest::newRow("foreign") << QByteArray("<html>not a state</html>") << QString();
    // 70000 is more than 65535, the most that two bytes can count, so such a file could not be
    // described by a 16-bit length.
    QTest::newRow("over the length field") << QByteArray(70000, 'x') << QString();
    QTest::newRow("directory") << QByteArray() << QStringLiteral("dir");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("missing");
    QTest::newRow("named pipe") << QByteArray() << QStringLiteral("fifo");
    QTest::newRow("link to /dev/zero") << QByteArray() << QStringLiteral("zero");
    QTest::newRow("big sparse file") << QByteArray() << QStringLiteral("sparse");
    // The size is right here, so the row can be refused by the value checks alone; the field rows
    // below work the same way.
    QTest::newRow("right size, all 0xFF") << QByteArray(size, '\xFF') << QString();
    for (const Field& f : kStateFields) {
        // A range that starts at 0 gets no row below it, because -1 in a byte would be 255. The
        // others get both neighbours: EQ Q, 3 to 150, is tried with 2 and 151.
        if (f.low > 0)
            QTest::newRow(qPrintable(QStringLiteral("%1 below %2").arg(QLatin1String(f.name)).arg(f.low)))
                << withField(good, f, f.low - 1) << QString();
        QTest::newRow(qPrintable(QStringLiteral("%1 above %2").arg(QLatin1String(f.name)).arg(f.high)))
            << withField(good, f, f.high + 1) << QString();
    }
    QTest::newRow("low cut 0 Hz") << withField(good, kStateFields[10], 0) << QString();
    QTest::newRow("low cut 65535 Hz") << withField(good, kStateFields[10], 65535) << QString();
}

// Only an image of exactly the state size is uploaded.
void TestScene::badImport()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    PromptRecorder prompts;
    dialogtest::FrameLog log(dialog);
    const QString path = QDir::current().filePath(QStringLiteral("bad.qv"));
    if (kind == QLatin1String("dir")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("fifo")) {
        // Opening a named pipe for reading normally blocks until someone writes to it, so a dialog
        // that simply opened the path would hang the test.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        // /dev/zero never reaches an end, so reading until end of file would not finish. The
        // symbolic link gives it an ordinary file name.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == QLatin1String("sparse")) {
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Gives the file a length of 1500 MiB without writing data. It has to be refused by its
        // size, not after being read into memory.
        QVERIFY(big.resize(Q_INT64_C(1500) * 1024 * 1024));
    } else if (kind.isEmpty()) {
        writeFile(path, content);
    }
    // Recognisable values in all that a successful import overwrites, so that the checks after the
    // click can tell a refused import from a partial one.
    AllData::sceneData = QByteArrayLiteral("earlier");
    AllData::inputData[0].linkPartner = 1;
    AllData::inputData[1].linkPartner = 0;

    prompts.fileAnswers << path;
    dialog->show();
    QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);

    QVERIFY(oneErrorBox(prompts, main));
    QVERIFY(log.payloads.isEmpty());
    QCOMPARE(AllData::sceneData, QByteArrayLiteral("earlier"));
    QCOMPARE(AllData::inputData[0].linkPartner, 1);
    QCOMPARE(AllData::inputData[1].linkPartner, 0);
    QVERIFY(!dialog->isVisible());
}

void TestScene::failedExport_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no such folder") << QStringLiteral("nowhere/deeper/x.qv");
    // "data" is a folder by the time the answer is used, because the dialog creates its start
    // folder before asking for a file name.
    QTest::newRow("a folder") << QStringLiteral("data");
    // /dev/full opens normally but each write fails with "no space left", which tests the write
    // path rather than the opening. The row is added just where the device exists.
    if (QFile::exists(QStringLiteral("/dev/full")))
        QTest::newRow("device full") << QStringLiteral("/dev/full");
}

void TestScene::failedExport()
{
    QFETCH(QString, path);
    PromptRecorder prompts;
    prompts.fileAnswers << path;
    dialog->setMode(Load_Save::SaveMode);
    dialog->show();
    QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);

    QVERIFY(oneErrorBox(prompts, main));
    QVERIFY(!prompts.texts().contains(QStringLiteral("数据保存完成!")));
}

void TestScene::offline_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("index");
    QTest::newRow("recall 7") << 100 << 6;
    QTest::newRow("store 7") << 200 << 6;
    QTest::newRow("import") << 100 << 100;
    QTest::newRow("export") << 200 << 100;
}

// Without a console the dialog closes; shown anyway, a click changes and sends
// nothing and reports nothing done.
void TestScene::offline()
{
    QFETCH(int, mode);
    QFETCH(int, index);
    PromptRecorder prompts;
    dialogtest::FrameLog log(dialog);
    AllData::userMode = 3;
    AllData::inputData[0].linkPartner = 1;
    AllData::inputData[1].linkPartner = 0;
    const QString path = QDir::current().filePath(QStringLiteral("offline.qv"));
    // In load mode a valid file is ready and its path is queued as the answer, so the missing
    // console is the one thing that can stop the import.
    if (mode == Load_Save::LoadMode)
        writeFile(path, AllData::getStateData());
    const QByteArray tables = dialogtest::image(AllData::inputData);
    prompts.fileAnswers << path;

    dialog->setMode(mode);
    dialog->show();
    dialog->setOnline(false);
    QVERIFY(!dialog->isVisible());
    // Losing the link closed the dialog without a box. Showing it again forces the case in which a
    // click arrives while offline, and the one box counted below comes from that click.
    dialog->show();
    QTest::mouseClick(dialog->modeButton(index), Qt::LeftButton);

    QVERIFY(log.payloads.isEmpty());
    QCOMPARE(AllData::userMode, 3);
    QCOMPARE(dialogtest::image(AllData::inputData), tables);
    QVERIFY(AllData::sceneData.isEmpty());
    QCOMPARE(prompts.boxes.size(), 1);
    QCOMPARE(prompts.boxes.first().kind, Prompts::Kind::Information);
    QCOMPARE(prompts.boxes.first().text, QStringLiteral("请在联机状态使用!"));
    QCOMPARE(prompts.boxes.first().title, QStringLiteral("Brelt"));
    QCOMPARE(prompts.boxes.first().parent, main);
    // No export written.
    QCOMPARE(QFile::exists(path), mode == Load_Save::LoadMode);
    QVERIFY(!dialog->isVisible());
}

// A write that fails part way leaves the file it was to replace as it was.
void TestScene::failedExportKeepsEarlierFile()
{
    PromptRecorder prompts;
    const QString path = QDir::current().filePath(QStringLiteral("data/old.qv"));
    QVERIFY(QDir().mkpath(QStringLiteral("data")));
    const QByteArray earlier(3000, 'e');
    writeFile(path, earlier);
    prompts.fileAnswers << path;
    dialog->setMode(Load_Save::SaveMode);
    dialog->show();
    {
        // The state image has fields beyond offset 1400, so a limit of 1024 bytes cuts the export
        // off part way. The inner block ends the limit straight after the click, before the
        // results are examined.
        SizeLimit limit(1024);
        QVERIFY(limit.ok);
        QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);
    }
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("数据保存失败!")});
    QVERIFY(oneErrorBox(prompts, main));
    QVERIFY(!prompts.texts().contains(QStringLiteral("数据保存完成!")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), earlier);
    // Nothing else is left behind in the folder.
    QCOMPARE(QDir(QStringLiteral("data")).entryList(QDir::Files), QStringList{QStringLiteral("old.qv")});
}

// The suffix is added when the file name itself has none. Another suffix is kept, and a dot in the
// folder name does not count, so "data.v2/mystate" still becomes "data.v2/mystate.qv".
void TestScene::exportAddsSuffix_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "data/mystate" << "data/mystate.qv";
    QTest::newRow("with the suffix") << "data/show.qv" << "data/show.qv";
    QTest::newRow("another suffix") << "data/show.bak" << "data/show.bak";
    QTest::newRow("dot in the folder") << "data.v2/mystate" << "data.v2/mystate.qv";
}

void TestScene::exportAddsSuffix()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // The export does not create missing folders of the chosen path, as failedExport() shows, so
    // the test makes them.
    QVERIFY(QDir().mkpath(QFileInfo(typed).path()));
    PromptRecorder prompts;
    prompts.fileAnswers << QDir::current().filePath(typed);
    dialog->setMode(Load_Save::SaveMode);
    dialog->show();
    QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);
    QCOMPARE(prompts.texts(), QStringList{QStringLiteral("数据保存完成!")});
    QVERIFY(QFile::exists(written));
    // A single file in the folder shows that nothing was also written under the name as typed.
    QCOMPARE(QDir(QFileInfo(typed).path()).entryList(QDir::Files).size(), 1);
}

// A file whose fields all sit on an edge of their ranges is uploaded whole.
void TestScene::rangeEdgesAccepted()
{
    // One pass with every listed field at its lowest value and one at its highest. The recorder
    // and frame log are new in each pass, so the second does not see the first one's frames.
    for (bool high : {false, true}) {
        PromptRecorder prompts;
        dialogtest::FrameLog log(dialog);
        QByteArray image = defaultImage();
        for (const Field& f : kStateFields)
            image = withField(image, f, high ? f.high : f.low);
        // Reserved bytes are carried as they are.
        image[1345] = char(0xFF);
        // Offsets 1345 and 1362 are not in the field table. With 0xFF there, the import must
        // neither refuse the file nor alter the bytes.
        image[1362] = char(0xFF);
        const QString path = QDir::current().filePath(QStringLiteral("edges.qv"));
        writeFile(path, image);
        prompts.fileAnswers << path;
        dialog->setMode(Load_Save::LoadMode);
        dialog->show();
        QTest::mouseClick(dialog->modeButton(100), Qt::LeftButton);
        QVERIFY2(prompts.boxes.isEmpty(), high ? "high edges" : "low edges");
        QCOMPARE(AllData::sceneData, image);
        // value(0) gives an empty array when nothing was sent, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(log.payloads.value(0), hex("F2 00") + image);
    }
}

void TestScene::drag()
{
    dialog->show();
    dialog->move(100, 100);
    const QPoint start = dialog->pos();
    // A gap in the bottom margin that no child takes.
    const QPoint grab(2, dialog->height() - 2);
    QVERIFY(dialog->childAt(grab) == nullptr);

    QTest::mousePress(dialog, Qt::RightButton, Qt::NoModifier, grab);
    // The move is built by hand so that the held button is under control: a move event has no
    // button of its own and names the held ones in the next argument. Both positions lie 30 right
    // and 20 down from the press.
    QMouseEvent rightMove(QEvent::MouseMove, QPointF(grab + QPoint(30, 20)),
                          QPointF(dialog->mapToGlobal(grab) + QPoint(30, 20)), Qt::NoButton, Qt::RightButton,
                          Qt::NoModifier);
    QApplication::sendEvent(dialog, &rightMove);
    QCOMPARE(dialog->pos(), start);
    QTest::mouseRelease(dialog, Qt::RightButton, Qt::NoModifier, grab);

    QTest::mousePress(dialog, Qt::LeftButton, Qt::NoModifier, grab);
    // Its global position is worked out before the window moves. The window should follow the
    // pointer by the same distance, from start to start + (30, 20).
    QMouseEvent leftMove(QEvent::MouseMove, QPointF(grab + QPoint(30, 20)),
                         QPointF(dialog->mapToGlobal(grab) + QPoint(30, 20)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
    QApplication::sendEvent(dialog, &leftMove);
    QCOMPARE(dialog->pos(), start + QPoint(30, 20));
    QTest::mouseRelease(dialog, Qt::LeftButton, Qt::NoModifier, grab + QPoint(30, 20));

    // After the release a move with a button held elsewhere does nothing.
    QApplication::sendEvent(dialog, &leftMove);
    QCOMPARE(dialog->pos(), start + QPoint(30, 20));
}

// Supplies main() with a QApplication and runs the slots. The Q_OBJECT class is defined in this
// .cpp, so its moc output has to be included after it, or the meta-object code would be missing at
// link time.
QTEST_MAIN(TestScene)
#include "tst_dialogs_scene.moc"
