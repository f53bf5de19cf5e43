// Start-up defaults, link-partner helpers, strip fields, files.
#include <QtTest>
#include <QTemporaryDir>

#include <memory>

#include "alldata.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Exercises the AllData store through its globals and real files, with no window or console. One
// group loads the defaults and compares records, link partners and strip field addresses with
// tables of expected values. The other opens, reads and writes files in temporary folders, and
// uses AllData::fileStepHook to change a file at a chosen step inside the store's own open or
// read. Records, link mode and hook are shared by the whole process, so a test sets the state it
// depends on and clears the hook before it checks the result.
class TestStoreHelpers : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order declared here; a slot ending in _data fills the rows for
    // the slot of the same name without it.
    void openRegularNeverTakesATerminal();
    void openRegularNeverOpensADevice_data();
    void openRegularNeverOpensADevice();
    void chosenFileChangedWhileRead_data();
    void chosenFileChangedWhileRead();
    void defaults();
    void eqDefaults_data();
    void eqDefaults();
    void linkPartner_data();
    void linkPartner();
    void stripField_data();
    void stripField();
    void files();
};

void TestStoreHelpers::defaults()
{
    // Values that differ from the defaults go in first, so the checks below fail if loadDefaults()
    // leaves a record alone: level 9 has to come back as 0, gain 33 as 0, and the cleared id as
    // two bytes.
    AllData::inputData[4].gain = 33;
    AllData::dcaData[1].level = 9;
    DeviceState::deviceId.clear();
    AllData::loadDefaults();

    for (const InputChannelData& r : AllData::inputData) {
        QCOMPARE(r.mute, 127); QCOMPARE(r.pfl, 127); QCOMPARE(r.fader, 0);
        QCOMPARE(r.hpfFreq, 20); QCOMPARE(r.lpfFreq, 20000); QCOMPARE(r.hpfType, 1); QCOMPARE(r.lpfType, 1);
        QCOMPARE(r.lowShelf, 127); QCOMPARE(r.highShelf, 127); QCOMPARE(r.pan, 100);
        // The cast is there because QCOMPARE wants the same type on both sides; quint8(0) further
        // down serves the same need.
        QCOMPARE(int(r.auxPan[0]), 0); QCOMPARE(int(r.auxPan[2]), 100); QCOMPARE(int(r.auxPan[3]), 100);
        QCOMPARE(r.linkPartner, 100); QCOMPARE(r.gain, 0); QCOMPARE(r.eqSwitch, 0);
        QCOMPARE(r.eqFreq[4], 7508); QCOMPARE(r.eqQ[0], 6); QCOMPARE(r.eqGain[2], 120);
    }
    for (const FxChannelData& r : AllData::fxData) {
        QCOMPARE(r.mute, 127); QCOMPARE(r.pfl, 127); QCOMPARE(r.hpfFreq, 20); QCOMPARE(r.lpfFreq, 20000);
        QCOMPARE(r.hpfType, 1); QCOMPARE(r.lowShelf, 127); QCOMPARE(int(r.auxPan[2]), 100);
        QCOMPARE(r.eqFreq[0], 50); QCOMPARE(int(r.presetNumber), 0);
    }
    for (const OutputChannelData& r : AllData::outputData) {
        QCOMPARE(r.mute, 127); QCOMPARE(r.pfl, 127); QCOMPARE(r.pan, 100); QCOMPARE(r.hpfFreq, 20);
        QCOMPARE(r.lpfFreq, 20000); QCOMPARE(r.lpfType, 1);
        QCOMPARE(r.eqFreq[0], 40); QCOMPARE(r.eqFreq[14], 16000); QCOMPARE(r.eqQ[7], 10);
    }
    for (const FeedbackUnitData& r : AllData::feedbackData) {
        QCOMPARE(r.gain[5], 120); QCOMPARE(r.q[0], 3); QCOMPARE(r.freq[5], 8429); QCOMPARE(r.freq[0], 50);
        QCOMPARE(r.bandSwitch[6], 0); QCOMPARE(r.outAssign[3], 0); QCOMPARE(r.sliderMode[2], 0);
    }
    QCOMPARE(AllData::dcaData[1].level, quint8(0));
    QCOMPARE(DeviceState::deviceId, QByteArray("\x12\x16", 2));
}

void TestStoreHelpers::eqDefaults_data()
{
    QTest::addColumn<int>("bands");
    QTest::addColumn<int>("q");
    QTest::addColumn<QVector<int>>("freqs"); // empty: unchanged

    QTest::newRow("5") << 5 << 6 << QVector<int>{50, 155, 512, 2000, 7508};
    QTest::newRow("11") << 11 << 10 << QVector<int>{34, 57, 96, 166, 281, 485, 918, 1582, 2810, 4805, 7805};
    QTest::newRow("15") << 15 << 10 << QVector<int>{40, 63, 100, 160, 250, 400, 620, 1000, 1600, 2500,
                                                    4000, 6300, 10000, 14000, 16000};
    // 12 and 0 are band counts without defaults. Their empty frequency list marks them, and the q
    // column of these rows is not looked at.
    QTest::newRow("12 unchanged") << 12 << 0 << QVector<int>();
    QTest::newRow("0 unchanged") << 0 << 0 << QVector<int>();
}

void TestStoreHelpers::eqDefaults()
{
    QFETCH(int, bands);
    QFETCH(int, q);
    QFETCH(QVector<int>, freqs);

    // 16 entries are one more than the largest band count used, 15, so even that row has an entry
    // behind its last band that must stay untouched. -7 is no expected value of any row.
    int gain[16], freq[16], qs[16];
    std::fill(gain, gain + 16, -7);
    std::fill(freq, freq + 16, -7);
    std::fill(qs, qs + 16, -7);
    AllData::setEqDefaults(gain, freq, qs, bands);
    // For 11 bands, entries 0 to 10 must hold defaults and 11 to 15 still -7; for an unchanged row
    // n is 0, so the last loop covers all 16 entries.
    const int n = freqs.isEmpty() ? 0 : bands;
    for (int k = 0; k < n; ++k) {
        QCOMPARE(gain[k], 120);
        QCOMPARE(qs[k], q);
        QCOMPARE(freq[k], freqs.at(k));
    }
    for (int k = n; k < 16; ++k) // nothing written past the bands
        QVERIFY(gain[k] == -7 && freq[k] == -7 && qs[k] == -7);
}

void TestStoreHelpers::linkPartner_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("stored");  // linkPartner in the record (if channel is an input)
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("partner"); // linkPartnerOf
    QTest::addColumn<int>("paired");  // pairedChannel

    // linkPartnerOf() follows the stored partner whatever the mode, while pairedChannel() goes by
    // position. In mode 0 neighbours pair up (2 with 3, 10 with 11); in mode 1 channels six apart
    // do (2 with 8, 5 with 11).
    QTest::newRow("linked 2-3 mode 0") << 2 << 3 << 0 << 3 << 3;
    QTest::newRow("linked 3-2 mode 0") << 3 << 2 << 0 << 2 << 2;
    // The stored 100 is the default and means no partner, so the link gives -1, yet the position
    // still pairs 10 with 11.
    QTest::newRow("unlinked") << 10 << 100 << 0 << -1 << 11;
    QTest::newRow("mode 1 low") << 2 << 8 << 1 << 8 << 8;
    QTest::newRow("mode 1 high") << 11 << 5 << 1 << 5 << 5;
    // A stored partner counts only if it is another channel from 0 to 11: the channel itself, 12,
    // 255 and -1 all give -1. The paired channel is not affected by it.
    QTest::newRow("partner is itself") << 4 << 4 << 0 << -1 << 5;
    QTest::newRow("partner digital") << 0 << 12 << 0 << -1 << 1;
    QTest::newRow("partner out of table") << 0 << 255 << 0 << -1 << 1;
    QTest::newRow("partner negative") << 6 << -1 << 1 << -1 << 0;
    // An unknown mode takes away the paired channel only; the stored link 2 to 3 is still
    // reported.
    QTest::newRow("bad link mode") << 2 << 3 << 2 << 3 << -1;
    QTest::newRow("negative link mode") << 2 << 3 << -1 << 3 << -1;
    QTest::newRow("digital input") << 12 << 13 << 0 << -1 << -1;
    QTest::newRow("stereo input") << 14 << 13 << 0 << -1 << -1;
    QTest::newRow("channel -1") << -1 << 0 << 0 << -1 << -1;
    QTest::newRow("fx channel") << 15 << 0 << 0 << -1 << -1;
}

void TestStoreHelpers::linkPartner()
{
    QFETCH(int, channel);
    QFETCH(int, stored);
    QFETCH(int, mode);
    QFETCH(int, partner);
    QFETCH(int, paired);

    // Each row starts from the defaults, so a partner stored by the row before does not linger in
    // another record.
    AllData::loadDefaults();
    // Rows such as channel -1 have no input record, and writing their partner would land outside
    // the array.
    if (channel >= 0 && channel < AllData::InputCount)
        AllData::inputData[channel].linkPartner = stored;
    AllData::linkMode = mode;
    QCOMPARE(AllData::linkPartnerOf(channel), partner);
    QCOMPARE(AllData::pairedChannel(channel), paired);
}

void TestStoreHelpers::stripField_data()
{
    using F = AllData::StripField;
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("field");
    // Addresses are compared rather than values, since many fields hold the same default and a
    // wrong record would go unnoticed.
    QTest::addColumn<quintptr>("address"); // 0: no record

    const auto at = [](qint32* p) { return quintptr(p); };
    // Channels run through three tables: 0 to 14 are inputData, 15 and 16 fxData, 17 to 21
    // outputData. Channel 21 is therefore outputData[4], and 22 already has no record.
    QTest::newRow("CH1 fader") << 0 << int(F::Fader) << at(&AllData::inputData[0].fader);
    QTest::newRow("CH12 mute") << 11 << int(F::Mute) << at(&AllData::inputData[11].mute);
    QTest::newRow("ST2 pfl") << 14 << int(F::Pfl) << at(&AllData::inputData[14].pfl);
    QTest::newRow("FX1 fader") << 15 << int(F::Fader) << at(&AllData::fxData[0].fader);
    QTest::newRow("FX2 mute") << 16 << int(F::Mute) << at(&AllData::fxData[1].mute);
    QTest::newRow("AUX1 pfl") << 17 << int(F::Pfl) << at(&AllData::outputData[0].pfl);
    QTest::newRow("MAIN fader") << 21 << int(F::Fader) << at(&AllData::outputData[4].fader);
    QTest::newRow("MAIN mute") << 21 << int(F::Mute) << at(&AllData::outputData[4].mute);
    QTest::newRow("channel 22") << 22 << int(F::Fader) << quintptr(0);
    QTest::newRow("feedback unit") << 35 << int(F::Mute) << quintptr(0);
    QTest::newRow("DCA group") << 37 << int(F::Fader) << quintptr(0);
    QTest::newRow("negative") << -1 << int(F::Pfl) << quintptr(0);
    QTest::newRow("byte 255") << 255 << int(F::Mute) << quintptr(0);
}

// Fader, mute and PFL of every strip, found the one way the builder, the
// decoder and the pages find them; nothing outside channels 0-21.
void TestStoreHelpers::stripField()
{
    QFETCH(int, channel);
    QFETCH(int, field);
    QFETCH(quintptr, address);
    QCOMPARE(quintptr(AllData::stripField(channel, AllData::StripField(field))), address);
}

// Imports open read-only (also a read-only file), exports truncate; a missing
// file is not created by an import.
void TestStoreHelpers::files()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("preset.fx"));
    {
        // The inner block closes the file, which puts its bytes on disk before the permissions
        // change.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200, 'x'));
    }
    // With the write permission gone, an import that asked for read and write would fail to open
    // for an ordinary user.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);

    // The test takes ownership of the returned QFile, here and for the other files below.
    std::unique_ptr<QFile> in(AllData::openFile(path, AllData::ReadFile));
    QVERIFY(in->isOpen());
    QCOMPARE(in->openMode(), QIODevice::OpenMode(QIODevice::ReadOnly));
    QCOMPARE(in->readAll(), QByteArray(200, 'x'));
    in->close();

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::unique_ptr<QFile> out(AllData::openFile(path, AllData::WriteFile));
    QVERIFY(out->isOpen());
    // 91 bytes go over the earlier 200; without truncation the size checked below would still be
    // 200. It is checked after close(), since written bytes may sit in the buffer until then.
    QCOMPARE(out->write(QByteArray(91, 'y')), qint64(91));
    out->close();
    QCOMPARE(QFileInfo(path).size(), qint64(91));

    const QString missing = dir.filePath(QStringLiteral("missing.fx"));
    std::unique_ptr<QFile> none(AllData::openFile(missing, AllData::ReadFile));
    // A failed open still returns an object, only one that is not open, so callers have to ask
    // isOpen() and not test for null.
    QVERIFY(!none->isOpen());
    QCOMPARE(none->readAll(), QByteArray());
    QVERIFY(!QFile::exists(missing));

    const QString text = dir.filePath(QStringLiteral("note.txt"));
    std::unique_ptr<QFile> created(AllData::createTextFile(text, QString::fromUtf8("数据")));
    // The new file comes back open and rewound, ready to be read from its start.
    QCOMPARE(created->pos(), qint64(0));
    QCOMPARE(created->readAll(), QString::fromUtf8("数据").toUtf8());
    created->close();
    // A second call for an existing file keeps its content: the text "other" is not written.
    std::unique_ptr<QFile> again(AllData::createTextFile(text, QStringLiteral("other")));
    QCOMPARE(again->readAll(), QString::fromUtf8("数据").toUtf8());
}

// The one open of a chosen file or the settings: a name that was swapped for
// a terminal after it was looked at is opened without becoming the process's
// controlling terminal, and refused.
void TestStoreHelpers::openRegularNeverTakesATerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QCOMPARE(::grantpt(master), 0);
    QCOMPARE(::unlockpt(master), 0);
    // ptsname() returns a buffer that a later call may overwrite, so the name is copied.
    const QByteArray slave(::ptsname(master));
    QTemporaryDir dir;
    const QByteArray regular = QFile::encodeName(dir.filePath(QStringLiteral("plain.qv")));
    {
        QFile f(QFile::decodeName(regular));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    // A regular file opens; a terminal does not.
    const int fd = AllData::openRegularFile(regular);
    QVERIFY(fd >= 0);
    ::close(fd);
    QCOMPARE(AllData::openRegularFile(slave), -1);
    // In a new session, which has no controlling terminal, the attempt must
    // not give it one.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child leaves through _exit() only, so no destructor runs in it; otherwise its copy of
    // the QTemporaryDir would delete the parent's folder. Its exit code tells the outcome: 0 as
    // wanted, 1 a controlling terminal was gained, 2 no new session, 3 the terminal was opened.
    if (child == 0) {
        // A session leader without a controlling terminal can gain one just by opening a terminal
        // without O_NOCTTY, which is the situation needed here.
        if (::setsid() < 0)
            ::_exit(2);
        if (AllData::openRegularFile(slave) >= 0)
            ::_exit(3);
        // /dev/tty stands for the process's controlling terminal and fails to open when there is
        // none.
        const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        ::_exit(tty >= 0 ? 1 : 0);
    }
    int status = -1;
    // The master stays open until the child has ended, so that the slave is still a live terminal
    // when the child tries it.
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::close(master);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

namespace {

// A terminal of the test's own, watched for opens: nothing else opens it.
struct WatchedTerminal {
    int master = -1;
    int watch = -1;
    QByteArray name;
    WatchedTerminal()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // An early return leaves watch at -1, so a caller needs to check only watch to know that
        // the whole set-up worked.
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        name = ::ptsname(master);
        // Non-blocking, so that opened() returns at once when no event is waiting instead of
        // hanging.
        watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch >= 0 && ::inotify_add_watch(watch, name.constData(), IN_OPEN) < 0) {
            ::close(watch);
            watch = -1;
        }
    }
    ~WatchedTerminal()
    {
        if (watch >= 0)
            ::close(watch);
        if (master >= 0)
            ::close(master);
    }
    // Reading takes the events out of the queue, so a second call reports only opens made since
    // the first.
    bool opened() const
    {
        char events[4096];
        return ::read(watch, events, sizeof events) > 0;
    }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// Until the clock that stamps file times has moved past the file's own
// stamp, so that a change now gets a stamp of its own.
void untilStampsMove(const QByteArray& path)
{
    // File times come from the coarse clock, which moves in ticks of some milliseconds. Two writes
    // within one tick get equal stamps, so the wait compares with that same clock and asks for a
    // strictly later time.
    struct stat st;
    QCOMPARE(::stat(path.constData(), &st), 0);
    const auto after = [&st] {
        timespec now;
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > st.st_mtim.tv_sec
            || (now.tv_sec == st.st_mtim.tv_sec && now.tv_nsec > st.st_mtim.tv_nsec);
    };
    QVERIFY(QTest::qWaitFor(after, 5000));
}

} // namespace

// A name that is, or becomes after it was looked at, a link to a device node
// is refused without the node ever being opened; a regular file, also
// through a link, opens.
void TestStoreHelpers::openRegularNeverOpensADevice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");

    QTest::newRow("regular file") << "regular" << true;
    QTest::newRow("link to a regular file") << "link to regular" << true;
    QTest::newRow("link to a device node") << "link to device" << false;
    QTest::newRow("swapped for a link to a device node after the check") << "swapped" << false;
    QTest::newRow("folder swapped for a link to the devices' folder after the check") << "folder swapped" << false;
    // Here the newcomer is an ordinary file too; it is refused because it is not the one that was
    // checked.
    QTest::newRow("replaced by another regular file after the check") << "replaced" << false;
}

void TestStoreHelpers::openRegularNeverOpensADevice()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);

    WatchedTerminal terminal;
    QVERIFY(terminal.watch >= 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plain.qv"));
    writeFile(file, "abc");
    QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("chosen.qv")));
    const QByteArray spare = name + ".new";
    // A folder holding a file of the device node's own name, which a link
    // to the node's folder takes the place of.
    const QByteArray folder = QFile::encodeName(dir.filePath(QStringLiteral("scenes")));
    // For a terminal named /dev/pts/5 this gives /dev/pts, and the chosen name becomes scenes/5.
    // Once scenes is a link to /dev/pts, the unchanged path leads to the node.
    const QByteArray devices = terminal.name.left(terminal.name.lastIndexOf('/'));
    if (kind == QLatin1String("folder swapped")) {
        QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
        name = folder + '/' + terminal.name.mid(terminal.name.lastIndexOf('/') + 1);
    }
    if (kind == QLatin1String("regular") || kind == QLatin1String("swapped") || kind == QLatin1String("folder swapped")
        || kind == QLatin1String("replaced"))
        QVERIFY(QFile::rename(file, QFile::decodeName(name)));
    else if (kind == QLatin1String("link to regular"))
        QCOMPARE(::symlink(QFile::encodeName(file).constData(), name.constData()), 0);
    else
        QCOMPARE(::symlink(terminal.name.constData(), name.constData()), 0);
    if (kind == QLatin1String("swapped") || kind == QLatin1String("replaced")) {
        if (kind == QLatin1String("swapped"))
            QCOMPARE(::symlink(terminal.name.constData(), spare.constData()), 0);
        else
            writeFile(QFile::decodeName(spare), "xyz");
        // The hook runs inside openRegularFile(), after the name was checked. rename() replaces
        // the name in a single step, so the path is never missing in between.
        AllData::fileStepHook = [&](AllData::FileStep step) {
            if (step == AllData::FileStep::Checked)
                QCOMPARE(::rename(spare.constData(), name.constData()), 0);
        };
    } else if (kind == QLatin1String("folder swapped")) {
        AllData::fileStepHook = [&](AllData::FileStep step) {
            if (step != AllData::FileStep::Checked)
                return;
            // A folder with a file in it cannot be replaced by a rename, so it is moved aside
            // before the link takes its name.
            QCOMPARE(::rename(folder.constData(), (folder + ".old").constData()), 0);
            QCOMPARE(::symlink(devices.constData(), folder.constData()), 0);
        };
    }
    const int fd = AllData::openRegularFile(name);
    // The hook captures local variables by reference and must not outlive this function.
    AllData::fileStepHook = nullptr;
    if (fd >= 0) {
        char bytes[4] = {};
        // Four bytes are asked for and three arrive, so the descriptor stands at the start of a
        // file that is exactly "abc".
        QCOMPARE(::read(fd, bytes, sizeof bytes), ssize_t(3));
        QCOMPARE(QByteArray(bytes, 3), QByteArray("abc"));
        ::close(fd);
    }
    QCOMPARE(fd >= 0, opens);
    // A refusal alone is not enough, since the node could have been opened and closed again. The
    // watch is on the node itself and so also notices an open through a link.
    QVERIFY2(!terminal.opened(), "the device node was opened");
}

// A chosen file that changes while it is read is refused, whichever way it
// changes; one left alone reads whole.
void TestStoreHelpers::chosenFileChangedWhileRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("read");

    QTest::newRow("left alone") << "none" << true;
    QTest::newRow("rewritten in place, same size") << "rewrite" << false;
    QTest::newRow("grown") << "grow" << false;
    QTest::newRow("cut short") << "truncate" << false;
    QTest::newRow("replaced by another file") << "replace" << false;
}

void TestStoreHelpers::chosenFileChangedWhileRead()
{
    QFETCH(QString, change);
    QFETCH(bool, read);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scene.qv"));
    const QByteArray name = QFile::encodeName(path);
    const QByteArray first(91, 'a');
    writeFile(path, first);
    // Only this change keeps both the size and the file itself, leaving the time stamp to give it
    // away; the others alter the size or put another file under the name.
    if (change == QLatin1String("rewrite"))
        untilStampsMove(name);
    int calls = 0;
    AllData::fileStepHook = [&](AllData::FileStep step) {
        if (step != AllData::FileStep::Read)
            return;
        ++calls;
        if (change == QLatin1String("rewrite")) {
            const int fd = ::open(name.constData(), O_WRONLY);
            QVERIFY(fd >= 0);
            // One byte at offset 40, in a file opened without truncation, leaves the size at 91.
            QCOMPARE(::pwrite(fd, "b", 1, 40), ssize_t(1));
            ::close(fd);
        } else if (change == QLatin1String("grow")) {
            const int fd = ::open(name.constData(), O_WRONLY | O_APPEND);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "b", 1), ssize_t(1));
            ::close(fd);
        } else if (change == QLatin1String("truncate")) {
            QCOMPARE(::truncate(name.constData(), 50), 0);
        } else if (change == QLatin1String("replace")) {
            // The replacement also has 91 bytes, so its size does not tell it from the first file.
            writeFile(path + QStringLiteral(".new"), QByteArray(91, 'c'));
            QCOMPARE(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), name.constData()), 0);
        }
    };
    // Old content in the buffer shows that a refused read empties it rather than leaving it as it
    // was.
    QByteArray bytes("stale");
    const bool ok = AllData::readFormatFile(path, first.size(), &bytes);
    AllData::fileStepHook = nullptr;
    // Proves that the change really took place, and only once; had the hook not run, each row
    // would have read an untouched file.
    QCOMPARE(calls, 1);
    QCOMPARE(ok, read);
    QCOMPARE(bytes, read ? first : QByteArray());
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc file follows
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestStoreHelpers)
#include "tst_store_helpers.moc"
