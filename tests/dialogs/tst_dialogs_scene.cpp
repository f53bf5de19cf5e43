// The scene dialog: recall and store frames, the highlight, the captions of both
// directions, cancel, the whole-state export and import with their checks, the
// window drag.

#include "dialogtest.h"
#include "promptrecorder.h"

#include "load_save.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using dialogtest::hex;

namespace {

const char* const kOrange = "color: rgb(255,127,39)";

bool highlighted(Load_Save& d, int n)
{
    return d.modeButton(n - 1)->styleSheet().contains(QLatin1String(kOrange));
}

int highlightCount(Load_Save& d)
{
    int n = 0;
    for (int i = 0; i < Load_Save::ModeCount; ++i)
        n += d.modeButton(i)->styleSheet().isEmpty() ? 0 : 1;
    return n;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Exactly one error box, titled with the model name, above the main window.
bool oneErrorBox(const PromptRecorder& prompts, QWidget* main)
{
    return prompts.boxes.size() == 1 && prompts.boxes.first().kind == Prompts::Kind::Critical
        && prompts.boxes.first().title == QLatin1String("Brelt") && prompts.boxes.first().parent == main;
}

} // namespace

class TestScene : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form();
    void buttons_data();
    void buttons();
    void highlight();
    void opensOverMainWindow();
    void captions_data();
    void captions();
    void modeChangeWhileShown();
    void cancelledFileDialog_data();
    void cancelledFileDialog();
    void exportThenImport();
    void badImport_data();
    void badImport();
    void failedExport_data();
    void failedExport();
    void drag();

private:
    QWidget* main = nullptr;
    Load_Save* dialog = nullptr;
    QTemporaryDir* work = nullptr;
    PromptRecorder* guard = nullptr; // no real box ever blocks a test
    QString oldCwd;
};

void TestScene::init()
{
    AllData::loadDefaults();
    AllData::userMode = 0;
    AllData::sceneData.clear();
    AllData::modelName = QStringLiteral("Brelt");
    oldCwd = QDir::currentPath();
    work = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(work->path()));
    guard = new PromptRecorder;
    main = new QWidget;
    main->show();
    dialog = new Load_Save(main);
}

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
    QVERIFY(!dialog->modeButton(-1));
    QVERIFY(!dialog->modeButton(101));
    QCOMPARE(dialog->modeButton(0)->font().pointSize(), 11);
    QCOMPARE(dialog->modeButton(1)->font().pointSize(), 12);
    QCOMPARE(dialog->modeButton(50)->font().pointSize(), 11);
    QCOMPARE(dialog->modeButton(41)->text(), QStringLiteral("模式42"));
    // Row r holds modes 5r-4 .. 5r.
    QCOMPARE(dialog->modeButton(5)->parentWidget(), dialog->modeButton(9)->parentWidget());
    QVERIFY(dialog->modeButton(4)->parentWidget() != dialog->modeButton(5)->parentWidget());
    dialog->retranslate();
    QCOMPARE(dialog->modeButton(41)->text(), QStringLiteral("模式 42"));
}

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

    QCOMPARE(log.payloads, payload.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{payload});
    QVERIFY(log.checksMatch);
    QCOMPARE(AllData::userMode, userMode);
    QCOMPARE(prompts.texts(), texts);
    for (const Prompts::Box& b : prompts.boxes) {
        QCOMPARE(b.kind, Prompts::Kind::About);
        QCOMPARE(b.title, QStringLiteral("Brelt"));
        QCOMPARE(b.parent, main);
    }
    QVERIFY(!dialog->isVisible());
}

void TestScene::highlight()
{
    // Nothing reported yet: no highlight.
    dialog->show();
    QCOMPARE(highlightCount(*dialog), 0);
    QTest::mouseClick(dialog->modeButton(2), Qt::LeftButton);
    dialog->show();
    QVERIFY(highlighted(*dialog, 3));

    // Recall of mode 7 moves it at the next showing.
    QTest::mouseClick(dialog->modeButton(6), Qt::LeftButton);
    QVERIFY(highlighted(*dialog, 3));
    dialog->show();
    QVERIFY(highlighted(*dialog, 7));
    QCOMPARE(highlightCount(*dialog), 1);
    QCOMPARE(dialog->highlightedMode(), 7);
    // Each button keeps its form's font, highlighted or not.
    QCOMPARE(dialog->modeButton(2)->font().pointSize(), 12);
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
    AllData::inputData[0].linkPartner = 1;
    dialog->setMode(mode);
    dialog->show();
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

void TestScene::exportThenImport()
{
    PromptRecorder prompts;
    dialogtest::FrameLog log(dialog);
    dialogtest::fillTables();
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
    const int size = AllData::getStateData().size();
    QTest::addColumn<QByteArray>("content"); // written to the file unless "dir" or "missing"
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("short by one") << QByteArray(size - 1, 'x') << QString();
    QTest::newRow("long by one") << QByteArray(size + 1, 'x') << QString();
    QTest::newRow("foreign") << QByteArray("<html>not a state</html>") << QString();
    QTest::newRow("over the length field") << QByteArray(70000, 'x') << QString();
    QTest::newRow("directory") << QByteArray() << QStringLiteral("dir");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("missing");
}

// Only an image of exactly the state size is uploaded.
void TestScene::badImport()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    PromptRecorder prompts;
    dialogtest::FrameLog log(dialog);
    const QString path = QDir::current().filePath(QStringLiteral("bad.qv"));
    if (kind == QLatin1String("dir"))
        QVERIFY(QDir().mkpath(path));
    else if (kind.isEmpty())
        writeFile(path, content);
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
    QTest::newRow("a folder") << QStringLiteral("data");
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

void TestScene::drag()
{
    dialog->show();
    dialog->move(100, 100);
    const QPoint start = dialog->pos();
    // A gap in the bottom margin that no child takes.
    const QPoint grab(2, dialog->height() - 2);
    QVERIFY(dialog->childAt(grab) == nullptr);

    QTest::mousePress(dialog, Qt::RightButton, Qt::NoModifier, grab);
    QMouseEvent rightMove(QEvent::MouseMove, QPointF(grab + QPoint(30, 20)),
                          QPointF(dialog->mapToGlobal(grab) + QPoint(30, 20)), Qt::NoButton, Qt::RightButton,
                          Qt::NoModifier);
    QApplication::sendEvent(dialog, &rightMove);
    QCOMPARE(dialog->pos(), start);
    QTest::mouseRelease(dialog, Qt::RightButton, Qt::NoModifier, grab);

    QTest::mousePress(dialog, Qt::LeftButton, Qt::NoModifier, grab);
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

QTEST_MAIN(TestScene)
#include "tst_dialogs_scene.moc"
