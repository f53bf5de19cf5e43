// Every parameter echo and console data block fed to the window's dispatcher:
// what each writes into the tables (compared byte for byte with what it should
// leave), the refresh signal it emits, and the malformed forms that must change
// and emit nothing.

#include "../e2e/e2esupport.h"
#include "alldata.h"
#include "blockframes.h"
#include "fieldhold.h"
#include "mainwindow.h"
#include "mainwindowprobe.h"
#include "messagerows.h"
#include "promptrecorder.h"
#include "tablesnapshot.h"
#include "testtime.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace messagerows;

// Feeds message payloads to one MainWindow and checks what they leave behind: the tables as a
// snapshot, the emitted refresh signals and the boxes shown. The window, its settings directory
// and the box watcher are built once; init then resets the tables and puts the window online
// before each data row, so a row does not build on the one before. The table-driven tests share
// rowsData and runRow, which meet through an index into the same row vector. The later tests queue
// messages in the event loop, run code while a box is open, or let console writes land between
// frames the operator has already sent.
class DispatchMessages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void echoes_data() { rowsData(echoRows()); }
    void echoes() { runRow(echoRows()); }
    void blocks_data() { rowsData(blockRows()); }
    void blocks() { runRow(blockRows()); }
    void ignoredBeforeConnect_data();
    void ignoredBeforeConnect();
    void copyBoxOnMainWindow();
    void floodLeavesOneBoxOfAKind_data();
    void floodLeavesOneBoxOfAKind();
    void consoleWritesAmidBlockFrames_data();
    void consoleWritesAmidBlockFrames();

private:
    void rowsData(const QVector<Row>& rows);
    void runRow(const QVector<Row>& rows);

    e2e::SettingsDir* settings = nullptr;
    MainWindow* window = nullptr;
    e2e::BoxWatcher* boxes = nullptr;
};

void DispatchMessages::initTestCase()
{
    // A closed loopback port: nothing here opens a link.
    settings = new e2e::SettingsDir(1);
    QVERIFY(settings->isValid());
    window = new MainWindow;
    boxes = new e2e::BoxWatcher(this);
}

// The window goes before the settings directory it was built on, the reverse of initTestCase. If
// that function stopped early the window pointer is still null, and deleting null does nothing.
void DispatchMessages::cleanupTestCase()
{
    delete window;
    delete settings;
}

void DispatchMessages::init()
{
    // The order matters: loadDefaults would overwrite the distinct values and the link if it came
    // later. The link joins table indexes 2 and 3, which are CH3 and CH4.
    AllData::loadDefaults();
    fillDistinct();
    link(2, 3);
    AllData::linkMode = 0;
    MainWindowProbe(window).enter(MainWindow::LinkStep::Online);
    boxes->boxes.clear();
}

void DispatchMessages::rowsData(const QVector<Row>& rows)
{
    // Only the index travels through the test data, so the data function and its test must pass
    // the same vector.
    QTest::addColumn<int>("row");
    for (int i = 0; i < rows.size(); ++i)
        QTest::newRow(rows.at(i).name) << i;
}

void DispatchMessages::runRow(const QVector<Row>& rows)
{
    QFETCH(int, row);
    const Row& r = rows.at(row);
    // Taken before the dispatch, so the expectation cannot pick up anything the window writes.
    const TableSnapshot expected = expectedTables(r);

    QSignalSpy sync(window, SIGNAL(setSynchronized_sign(int,int,int)));
    QSignalSpy fxMode(window, SIGNAL(FxModeChange()));
    QVERIFY(e2e::dispatch(window, payloadOf(r)));

    QCOMPARE(TableSnapshot::take().diff(expected), QString());
    if (r.signal.isEmpty()) {
        QCOMPARE(sync.count(), 0);
    } else {
        QCOMPARE(sync.count(), 1);
        const QList<QVariant> args = sync.takeFirst();
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE((QVector<int>{args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt()}), r.signal);
    }
    QCOMPARE(fxMode.count(), r.fxModeChanges);
    QCOMPARE(boxes->texts(), r.box ? QStringList{QString::fromUtf8(r.box)} : QStringList());
}

void DispatchMessages::ignoredBeforeConnect_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("payload");
    const QByteArray samples[] = {hex("01 02 BE"), hex("F2 01 00") + filler(28, 1), hex("FC 01"), hex("FB 04 05"),
                                  hex("F2 00") + filler(AllData::StateDumpSizeExtra, 1), hex("FE 04 02")};
    // Three steps by six samples give 18 rows. The dump-sized sample is among them: even a
    // complete state must not be applied before the window is loading.
    for (MainWindow::LinkStep step :
         {MainWindow::LinkStep::Idle, MainWindow::LinkStep::Identifying, MainWindow::LinkStep::Requesting})
        for (const QByteArray& p : samples)
            QTest::addRow("step %d, %s", int(step), p.left(3).toHex(' ').constData()) << int(step) << p;
}

void DispatchMessages::ignoredBeforeConnect()
{
    QFETCH(int, step);
    QFETCH(QByteArray, payload);
    MainWindowProbe probe(window);
    probe.enter(MainWindow::LinkStep(step));
    // Taken after the probe has set the step, so changes made by entering the step are not charged
    // to the message.
    const TableSnapshot before = TableSnapshot::take();
    QSignalSpy sync(window, SIGNAL(setSynchronized_sign(int,int,int)));
    QVERIFY(e2e::dispatch(window, payload));
    QCOMPARE(TableSnapshot::take().diff(before), QString());
    QCOMPARE(sync.count(), 0);
    QCOMPARE(int(probe.step()), step);
    QVERIFY(boxes->boxes.isEmpty());
}

void DispatchMessages::copyBoxOnMainWindow()
{
    PromptRecorder prompts;
    QVERIFY(e2e::dispatch(window, hex("F6 00 04")));
    QCOMPARE(prompts.boxes.size(), 1);
    // The size check above returns from the test on failure, so the first element exists here.
    const Prompts::Box box = prompts.boxes.at(0);
    QCOMPARE(box.parent, static_cast<QWidget*>(window));
    QCOMPARE(box.kind, Prompts::Kind::About);
    QCOMPARE(box.title, AllData::modelName);
    QCOMPARE(box.text, QString("复制完成! "));
}

void DispatchMessages::floodLeavesOneBoxOfAKind_data()
{
    QTest::addColumn<QList<QByteArray>>("round"); // the messages of one round, in order
    QTest::addColumn<int>("rounds");
    QTest::addColumn<QStringList>("open");        // the boxes open once all have come
    const QByteArray copy = hex("F6 00 04");
    const QByteArray failed = hex("F1 F2 7E");
    const QString copied = QStringLiteral("复制完成! ");
    const QString failure = QStringLiteral("数据更新异常!");
    QTest::newRow("5000 copy results") << QList<QByteArray>{copy} << 5000 << QStringList{copied};
    QTest::newRow("5000 failed updates") << QList<QByteArray>{failed} << 5000 << QStringList{failure};
    // Each round posts both messages, so the two kinds alternate over 10000 messages and a repeat
    // is not simply the message before it.
    QTest::newRow("5000 copy results and 5000 failed updates")
        << QList<QByteArray>{copy, failed} << 5000 << QStringList{copied, failure};
}

// A console that floods the window with messages that open a box, none of the
// boxes answered: one box of each kind stays open, the repeats are not stacked,
// and the window still answers the console's ping behind the flood.
void DispatchMessages::floodLeavesOneBoxOfAKind()
{
    QFETCH(QList<QByteArray>, round);
    QFETCH(int, rounds);
    QFETCH(QStringList, open);
    // The boxes stay open until all messages have been handled.
    delete boxes;
    boxes = nullptr;
    // Runs on every way out, including a failed check, because init of the next row dereferences
    // the watcher.
    const auto watchAgain = qScopeGuard([this] { boxes = new e2e::BoxWatcher(this); });
    QSignalSpy writes(window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    const auto post = [this](const QByteArray& payload) {
        // Queued, so the messages arrive through the event loop, and a box running its own loop
        // does not hold back those behind it.
        QMetaObject::invokeMethod(window, "CommunicationData", Qt::QueuedConnection, Q_ARG(QByteArray, payload));
    };
    for (int i = 0; i < rounds; ++i)
        for (const QByteArray& p : round)
            post(p);
    post(hex("FF F7"));

    QStringList shown;
    bool answered = false;
    bool counted = false;
    // Posted last from the same thread, so it is delivered after the flood and the ping. It notes
    // the visible boxes before closing them, which also ends any loop a box is running.
    QMetaObject::invokeMethod(
        this,
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    shown << box->text();
            for (const QList<QVariant>& w : writes)
                answered = answered || w.at(1).toByteArray().mid(9, 2) == hex("F7 0C");
            counted = true;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                    box->done(0);
        },
        Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(counted, testtime::ceiling(120000));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, testtime::ceiling(5000));
    // The order of the top-level widgets is not defined, so both lists are sorted before they are
    // compared.
    shown.sort();
    open.sort();
    QCOMPARE(shown, open);
    QVERIFY(answered);
    // Every copy result was applied all the same.
    if (round.contains(hex("F6 00 04")))
        QCOMPARE(AllData::inputData[4].gain, AllData::inputData[0].gain);
}

namespace {

// Answers every box at once, after running code while it is "open".
class BoxRunning : public PromptRecorder
{
public:
    explicit BoxRunning(std::function<void()> run) : whileOpen(std::move(run)) {}
    QMessageBox::StandardButton box(const Prompts::Box& b) override
    {
        // The callback is emptied before it runs, so a box raised from inside it is answered
        // without running it again.
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        return PromptRecorder::box(b);
    }

private:
    std::function<void()> whileOpen;
};

QByteArray payloadOfFrame(const QByteArray& frame)
{
    // Drops the header and the one trailing byte: a frame of PayloadOffset + 4 bytes gives 3
    // payload bytes.
    return frame.mid(Wire::PayloadOffset, frame.size() - Wire::PayloadOffset - 1);
}

} // namespace

void DispatchMessages::consoleWritesAmidBlockFrames_data()
{
    // "copy": CH6 (ratio 7, attack 30) copied onto CH3; "dump": the whole dump
    // again, CH3's ratio 9; "link mode": the console's link mode, CH3 and CH4
    // linked, frame 1 acknowledged before it and frame 2 after.
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("echoesInBox"); // the echoes come while its box is open
    QTest::addColumn<int>("ratio");        // CH3's once every echo is in
    QTest::addColumn<int>("ch4Threshold");
    // The compressor blocks sent once more, as payloads.
    QTest::addColumn<QStringList>("resent");
    // The block reads 0b, channel index 02, threshold 0c (12, the operator's last), then the
    // copied ratio 07 and attack 1e (30), and release 04.
    QTest::newRow("copy result, echoes after its box") << "copy" << false << 7 << 10 << QStringList{"0b020c071e04"};
    QTest::newRow("copy result, echoes while its box is open")
        << "copy" << true << 7 << 10 << QStringList{"0b020c071e04"};
    QTest::newRow("whole dump while online") << "dump" << false << 9 << 10 << QStringList{"0b020c090304"};
    // Here CH4's block (index 03) goes out with threshold 0b, that is 11: the value of the frame
    // acknowledged before the mode changed, not the 12 still on the line.
    QTest::newRow("link mode while linked frames are on the line")
        << "link mode" << false << 2 << 11 << QStringList{"0b030b020304"};
}

// The console writes CH3's compressor by another message than the block's
// own while the operator's threshold frames 11 and 12 are on the line.
void DispatchMessages::consoleWritesAmidBlockFrames()
{
    QFETCH(QString, message);
    QFETCH(bool, echoesInBox);
    QFETCH(int, ratio);
    QFETCH(int, ch4Threshold);
    QFETCH(QStringList, resent);
    InputChannelData& ch3 = AllData::inputData[2];
    InputChannelData& ch4 = AllData::inputData[3];
    // The link mode case needs the pair that init linked; the other cases take both channels out
    // of it.
    const bool linked = message == QLatin1String("link mode");
    if (!linked)
        ch3.linkPartner = ch4.linkPartner = AllData::NoPartner;
    for (InputChannelData* r : {&ch3, &ch4}) {
        r->compThreshold = 10;
        r->compRatio = 2;
        r->compAttack = 3;
        r->compRelease = 4;
    }
    FieldHold::linkOpened();
    BlockFrames::ofTables().reset();
    const auto closed = qScopeGuard([] {
        FieldHold::linkClosed();
        BlockFrames::ofTables().reset();
    });
    QList<QByteArray> frames;
    // The step is registered first, then the table is written, then the frame is built from the
    // table: frame 0 carries 11 and frame 1 carries 12.
    for (int v : {11, 12}) {
        FieldHold::step(FieldHold::Key(ch3.compThreshold), v);
        ch3.compThreshold = v;
        if (linked)
            ch4.compThreshold = v;
        frames << AllData::buildCommand(8, 2, -1);
    }
    QSignalSpy writes(window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    const auto echo = [this, &frames] {
        for (const QByteArray& f : frames)
            QVERIFY(e2e::dispatch(window, payloadOfFrame(f)));
    };
    QByteArray payload;
    if (message == QLatin1String("copy")) {
        InputChannelData& ch6 = AllData::inputData[5];
        ch6 = ch3;
        ch6.linkPartner = AllData::NoPartner;
        ch6.compThreshold = 40;
        ch6.compRatio = 7;
        ch6.compAttack = 30;
        payload = hex("F6 05 02");
    } else if (message == QLatin1String("dump")) {
        // CH3 gets ratio 9 just long enough to be put into the dump. It is restored before the
        // dispatch, so 9 can reach the table through the message alone.
        const InputChannelData before = ch3;
        ch3.compRatio = 9;
        payload = hex("F2 00") + e2e::editorDump();
        ch3 = before;
    } else {
        BlockFrames::ofTables().acknowledged(frames.at(0), 1);
        payload = hex("FC 01");
    }
    {
        BoxRunning box(echoesInBox ? std::function<void()>(echo) : nullptr);
        QVERIFY(e2e::dispatch(window, payload));
    }
    if (linked)
        BlockFrames::ofTables().acknowledged(frames.at(1), 1);
    if (!echoesInBox)
        echo();
    QStringList sent;
    for (const QList<QVariant>& w : qAsConst(writes)) {
        const QByteArray p = payloadOfFrame(w.at(1).toByteArray());
        if (p.startsWith(char(0x0b)))
            sent << QString::fromLatin1(p.toHex());
    }
    // The console's ratio wins while the operator's threshold 12 survives, although the echo of 11
    // also came in.
    QCOMPARE(ch3.compRatio, ratio);
    QCOMPARE(ch3.compThreshold, 12);
    QCOMPARE(ch4.compThreshold, ch4Threshold);
    QCOMPARE(sent, resent);
}

QTEST_MAIN(DispatchMessages)
#include "tst_dispatch_messages.moc"
