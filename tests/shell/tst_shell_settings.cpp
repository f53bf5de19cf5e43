// Settings file access, the start-up language choice, the network target
// read by the window, and the check of a TCP target.

#include <QtTest>
#include <QTranslator>

#include <atomic>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "alldata.h"
#include "iniconfig.h"
#include "mainwindow.h"
#include "networkdialog.h"
#include "promptrecorder.h"
#include "qlineeditip.h"
#include "shelltest.h"

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using shelltest::WorkDir;

namespace {

// True when a box's text, laid out as a message box's label lays it out (word
// wrap) at half the width of part, keeps part on one line.
bool keptOnOneLine(const QString& text, const QString& part)
{
    // Laying the text out in a document of its own gives access to the line each character falls
    // on, which a label does not offer.
    QTextDocument doc;
    // The text takes the same guess at HTML or plain text that a label makes by default, so markup
    // and escaped characters do not end up in the searched text.
    if (Qt::mightBeRichText(text))
        doc.setHtml(text);
    else
        doc.setPlainText(text);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    // At half its own width the part cannot fit on a line. With word wrap a line is broken only
    // where a break is permitted, so a part with such a place inside it is split, and a part
    // without one runs past the edge on a single line.
    doc.setTextWidth(QFontMetrics(doc.defaultFont()).horizontalAdvance(part) / 2);
    // Called for its effect: asking for the size makes the document finish its layout. Without it
    // the blocks may have no lines yet to look up below.
    doc.documentLayout()->documentSize();
    // Positions in the plain text match document positions, so the found index can be used with
    // findBlock().
    const int first = doc.toPlainText().indexOf(part);
    const int last = first + part.size() - 1;
    const QTextBlock block = doc.findBlock(first);
    // A part that is not in the text gives -1, and a part spread over two paragraphs lies in two
    // blocks. Both count as not kept, and the line lookup below relies on both ends being in this
    // one block.
    if (first < 0 || doc.findBlock(last) != block)
        return false;
    // A layout counts from the start of its own paragraph, hence the subtraction of
    // block.position().
    const QTextLayout* layout = block.layout();
    return layout->lineForTextPosition(first - block.position()).lineNumber()
        == layout->lineForTextPosition(last - block.position()).lineNumber();
}

} // namespace

// Qt Test runs each slot that has a "_data" partner once per table row. The file tests build a
// WorkDir first and then go through IniConfig, the main window or the network dialog.
// AllData::netTarget is global and outlives a row, so each test that opens a window or the dialog
// sets it beforehand; a new test has to do the same, or it may pass on values left by an earlier
// one.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void readWrite_data();
    void readWrite();
    void keysOutsideGroupIgnored();
    void language_data();
    void language();
    void netTarget_data();
    void netTarget();
    void unreadableFileKept_data();
    void unreadableFileKept();
    void notRegularFileKept_data();
    void notRegularFileKept();
    void networkDialogStore_data();
    void networkDialogStore();
    void validTarget_data();
    void validTarget();
};

void TestSettings::readWrite_data()
{
    QTest::addColumn<QByteArray>("ini");      // null: no file
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    // Says whether the call succeeds, not whether the key was found: a missing file or key is a
    // successful read of an empty value. Only an empty key or an empty path fails.
    QTest::addColumn<bool>("readOk");
    QTest::addColumn<QString>("readValue");

    const QString file = QStringLiteral("./translations/user.ini");
    QTest::newRow("missing file") << QByteArray() << file << "IP" << true << "";
    QTest::newRow("missing key") << QByteArray("[config]\nPORT=1\n") << file << "IP" << true << "";
    QTest::newRow("stored") << QByteArray("[config]\nIP=127.0.0.1\n") << file << "IP" << true << "127.0.0.1";
    QTest::newRow("empty key") << QByteArray("[config]\nIP=127.0.0.1\n") << file << "" << false << "";
    QTest::newRow("empty path") << QByteArray("[config]\nIP=127.0.0.1\n") << "" << "IP" << false << "";
}

void TestSettings::readWrite()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(bool, readOk);
    QFETCH(QString, readValue);

    WorkDir dir(ini);
    // A non-empty start value shows that the read clears its output even when it fails; a read
    // that left it alone would still give "stale".
    QString value = QStringLiteral("stale");
    QCOMPARE(IniConfig::readValue(path, key, value), readOk);
    QCOMPARE(value, readValue);

    // Writing succeeds and fails on the same rows as reading, so one column serves both. In the
    // "missing file" row the write also has to create the file, as the value is looked up in it
    // next.
    QCOMPARE(IniConfig::writeValue(path, key, QStringLiteral("written")), readOk);
    if (readOk) {
        QCOMPARE(WorkDir::iniValue(key), QStringLiteral("written"));
        QVERIFY(IniConfig::readValue(path, key, value));
        QCOMPARE(value, QStringLiteral("written"));
    } else {
        // A refused write must neither create nor remove the settings file.
        QCOMPARE(QFile::exists(WorkDir::iniPath()), !ini.isNull());
    }
}

void TestSettings::keysOutsideGroupIgnored()
{
    // QSettings keeps keys without a group under [General], so a lookup that lost its "config"
    // group would find the 7 there. Both reads succeed with an empty value, just as for a key that
    // is missing.
    WorkDir dir("[other]\nIP=10.0.0.1\n[General]\nPORT=7\n");
    QString value;
    QVERIFY(IniConfig::readValue(IniConfig::userFile(), QStringLiteral("IP"), value));
    QCOMPARE(value, QString());
    QVERIFY(IniConfig::readValue(IniConfig::userFile(), QStringLiteral("PORT"), value));
    QCOMPARE(value, QString());
}

void TestSettings::language_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("index");
    // The Chinese catalogue maps the source text to itself. A translator with nothing loaded
    // returns an empty string, so "连接" proves that a catalogue was loaded and "" that none was.
    QTest::addColumn<QString>("connectText"); // what the translator makes of "连接"
    QTest::addColumn<bool>("fileAfter");

    QTest::newRow("0") << QByteArray("[config]\nIP=127.0.0.1\nlanguage=0\n") << 0 << "连接" << true;
    QTest::newRow("1") << QByteArray("[config]\nIP=127.0.0.1\nlanguage=1\n") << 1 << "Connect" << true;
    QTest::newRow("2 empty translator") << QByteArray("[config]\nIP=127.0.0.1\nlanguage=2\n") << 2 << "" << true;
    // Text that is no number falls back to index 0, as a missing key does, while 2 in the row
    // above is kept as the index although it loads nothing.
    QTest::newRow("not a number") << QByteArray("[config]\nIP=127.0.0.1\nlanguage=x\n") << 0 << "连接" << true;
    QTest::newRow("missing key") << QByteArray("[config]\nIP=127.0.0.1\n") << 0 << "连接" << true;
    QTest::newRow("missing file") << QByteArray() << 0 << "连接" << false;
}

void TestSettings::language()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, index);
    QFETCH(QString, connectText);
    QFETCH(bool, fileAfter);

    WorkDir dir(ini);
    QTranslator translator;
    QCOMPARE(IniConfig::loadLanguage(translator), index);
    QCOMPARE(translator.isEmpty(), connectText.isEmpty());
    QCOMPARE(translator.translate("QLabel", "连接"), connectText);
    // The read never fails for the fixed path, so nothing is written.
    QCOMPARE(QFile::exists(WorkDir::iniPath()), fileAfter);
    // Holds for the "missing key" row: the file is there, and the fallback index 0 must not have
    // been stored in it.
    if (fileAfter && !ini.contains("language"))
        QCOMPARE(WorkDir::iniValue(QStringLiteral("language")), QString());
}

void TestSettings::netTarget_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");

    // The defaults are only written back here; nothing connects in these tests.
    QTest::newRow("missing file") << QByteArray() << "192.168.1.1" << "8080";
    // A key that is present but empty counts as missing and gets the default.
    QTest::newRow("empty values") << QByteArray("[config]\nIP=\nPORT=\nlanguage=0\n") << "192.168.1.1" << "8080";
    QTest::newRow("existing values kept") << QByteArray("[config]\nIP=127.0.0.1\nPORT=9000\n") << "127.0.0.1" << "9000";
    // The two values are filled in separately: the stored address stays and only the port becomes
    // 8080.
    QTest::newRow("port missing") << QByteArray("[config]\nIP=127.0.0.1\n") << "127.0.0.1" << "8080";
}

void TestSettings::netTarget()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, ip);
    QFETCH(QString, port);

    WorkDir dir(ini);
    // Clears what the previous row left, so that the values compared below must come from this
    // window.
    AllData::netTarget = NetTarget();
    {
        // Constructing the window is enough to read the settings; it is never shown. The block
        // ends its life before the file is checked, so whatever it writes up to its destruction is
        // included.
        MainWindow window;
        QCOMPARE(AllData::netTarget.ip, ip);
        QCOMPARE(AllData::netTarget.port, port);
    }
    QCOMPARE(WorkDir::iniValue(QStringLiteral("IP")), ip);
    QCOMPARE(WorkDir::iniValue(QStringLiteral("PORT")), port);
}

// A file the settings layer cannot read as INI, or a key it reads as
// something other than text, is never written over at start-up.
void TestSettings::unreadableFileKept_data()
{
    QTest::addColumn<QByteArray>("ini");
    // Whether the settings layer accepts the file; the same flag is expected from reading and from
    // writing.
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("ip");   // as the window takes it
    QTest::addColumn<QString>("port");

    // Holds a valid target and language 1, all different from the defaults, so a reader that did
    // decode the file would be noticed.
    const QString text = QStringLiteral("[config]\r\nIP=127.0.0.1\r\nPORT=9000\r\nlanguage=1\r\n");
    QByteArray utf16("\xff\xfe", 2);
    // Each QChar is two bytes, hence the doubled size. The units are in the machine's own byte
    // order, which fits the FF FE mark on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QTest::newRow("UTF-16 file") << utf16 << false << "192.168.1.1" << "8080";
    QTest::newRow("binary file") << QByteArray("\x00\x01[config]\nIP=127.0.0.1\n", 22) << false << "192.168.1.1"
                                 << "8080";
    QTest::newRow("IP written as a list") << QByteArray("[config]\nIP=127.0.0.1, 2\nPORT=9000\n") << true
                                          << "127.0.0.1,2" << "9000";
}

void TestSettings::unreadableFileKept()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, readable);
    QFETCH(QString, ip);
    QFETCH(QString, port);

    WorkDir dir(ini);
    QString value = QStringLiteral("stale");
    QCOMPARE(IniConfig::readValue(IniConfig::userFile(), QStringLiteral("PORT"), value), readable);
    QCOMPARE(value, readable ? QStringLiteral("9000") : QString());
    QTranslator translator;
    // Index 0 in every row: the unreadable files fall back to it although one spells out
    // language=1, and the readable one has no language key.
    QCOMPARE(IniConfig::loadLanguage(translator), 0);
    AllData::netTarget = NetTarget();
    {
        MainWindow window;
        QCOMPARE(AllData::netTarget.ip, ip); // only the run uses a default
        QCOMPARE(AllData::netTarget.port, port);
    }
    // A write must be refused where the read was, since storing one key into a file that could not
    // be parsed would lose the rest of it.
    QCOMPARE(IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("language"), QStringLiteral("0")),
             readable);
    QFile file(WorkDir::iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    // The readable file has just gained a language key, so its bytes differ; what must survive is
    // the list in its original spelling. An unreadable file must be identical after the start-up
    // and the refused write.
    if (readable)
        QVERIFY2(after.contains("IP=127.0.0.1, 2"), after.constData());
    else
        QCOMPARE(after, ini);
}

// A settings name that is not a regular file (a named pipe, a folder, a link
// to a pipe) reads as unreadable at once: nothing waits for a writer, the
// defaults are used, and the name is neither written into nor replaced.
void TestSettings::notRegularFileKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "fifo";
    QTest::newRow("folder") << "dir";
    QTest::newRow("link to a named pipe") << "link";
}

void TestSettings::notRegularFileKept()
{
    QFETCH(QString, kind);

    // The braces matter: with parentheses this line would declare a function taking a function,
    // not a WorkDir.
    WorkDir dir{QByteArray()}; // no file
    const QByteArray path = QFile::encodeName(WorkDir::iniPath());
    // An absolute path, because a relative link target would be resolved from the link's own
    // folder and not from the current one.
    const QByteArray fifo = QFile::encodeName(QDir::current().filePath(QStringLiteral("pipe")));
    if (kind == QLatin1String("fifo")) {
        QVERIFY2(::mkfifo(path.constData(), 0600) == 0, qPrintable(QString::fromLocal8Bit(path) + QLatin1Char(' ') + QString::fromLocal8Bit(strerror(errno))));
    } else if (kind == QLatin1String("dir")) {
        QVERIFY(QDir().mkpath(WorkDir::iniPath()));
    } else {
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QCOMPARE(::symlink(fifo.constData(), path.constData()), 0);
    }
    // A reader that waits for a writer is let go after a while, so that a
    // wait shows as a failure and not as a hung test.
    std::atomic<bool> done{false};
    // Stays idle for about 5 s (100 times 50 ms), longer than the 4 s allowed below, so a blocked
    // read is released only once it already counts as a failure. Opening a pipe's write end lets a
    // waiting reader go on, and the immediate close gives it end of file. O_NONBLOCK keeps this
    // thread from blocking when nobody reads, and without O_CREAT a missing name is not created.
    std::thread releaser([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!done) {
            for (const QByteArray& name : { path, fifo }) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    QElapsedTimer clock;
    clock.start();
    QString value = QStringLiteral("stale");
    // Results are only collected until the thread is joined. A failing QVERIFY or QCOMPARE returns
    // from the function, and destroying a std::thread that is still joinable ends the whole
    // program.
    const bool read = IniConfig::readValue(IniConfig::userFile(), QStringLiteral("IP"), value);
    const bool written = IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("IP"), QStringLiteral("1.2.3.4"));
    QTranslator translator;
    const int language = IniConfig::loadLanguage(translator);
    AllData::netTarget = NetTarget();
    QString ip, port;
    {
        MainWindow window;
        ip = AllData::netTarget.ip;
        port = AllData::netTarget.port;
    }
    // Covers the read, the write, the language choice and the window's whole life, so a wait in
    // any of them shows.
    const qint64 elapsed = clock.elapsed();
    done = true;
    releaser.join();

    QVERIFY2(elapsed < 4000, qPrintable(QStringLiteral("waited %1 ms").arg(elapsed)));
    QVERIFY(!read);
    QCOMPARE(value, QString());
    QVERIFY(!written);
    QCOMPARE(language, 0);
    QVERIFY(!translator.isEmpty()); // the Chinese catalogue
    QCOMPARE(ip, QStringLiteral("192.168.1.1"));
    QCOMPARE(port, QStringLiteral("8080"));
    // The name is what it was: nothing replaced it with a regular file.
    struct stat st;
    // lstat() looks at the name itself; stat() would follow the link and report the pipe behind
    // it.
    QCOMPARE(::lstat(path.constData(), &st), 0);
    if (kind == QLatin1String("fifo"))
        QVERIFY(S_ISFIFO(st.st_mode));
    else if (kind == QLatin1String("dir"))
        QVERIFY(S_ISDIR(st.st_mode));
    else
        QVERIFY(S_ISLNK(st.st_mode));
}

// OK in the network dialog with a settings file of each kind: a store that
// fails is said, naming the file, and the file is left as it is; the new
// target is still used for the run.
void TestSettings::networkDialogStore_data()
{
    QTest::addColumn<QString>("kind");     // "file", "dir", "fifo" or "link"
    QTest::addColumn<QByteArray>("ini");   // the file's bytes for "file"
    QTest::addColumn<bool>("stored");

    const QByteArray plain = shelltest::loopbackIni();
    constexpr int MiB = 1 << 20;
    QByteArray big = plain + "note=";
    // Pads to an exact size: what is there, the letters and the newline add up to MiB + 1, that is
    // 1048577 bytes, one over the limit.
    big += QByteArray(MiB + 1 - big.size() - 1, 'a') + '\n';
    // One byte under the limit; the new values are two bytes longer.
    QByteArray nearly = plain + "note=";
    // Comes to 1048575 bytes, so the file can be read, but with the two extra bytes it would reach
    // 1048577. The store therefore has to check the size of the result and not just that of the
    // file it read.
    nearly += QByteArray(MiB - 1 - nearly.size() - 1, 'a') + '\n';
    const QString text = QString::fromLatin1(plain);
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);

    QTest::newRow("plain file") << "file" << plain << true;
    QTest::newRow("a file just under 1 MiB") << "file" << QByteArray(plain + "note=" + QByteArray(1000, 'a') + '\n')
                                            << true;
    QTest::newRow("over 1 MiB") << "file" << big << false;
    QTest::newRow("over 1 MiB once stored") << "file" << nearly << false;
    // The explicit length of 4 keeps the NUL and the newline after it; a plain C string would end
    // at the NUL.
    QTest::newRow("a NUL byte") << "file" << QByteArray(plain + QByteArray("x=\0\n", 4)) << false;
    QTest::newRow("UTF-16") << "file" << utf16 << false;
    QTest::newRow("folder") << "dir" << QByteArray() << false;
    QTest::newRow("named pipe") << "fifo" << QByteArray() << false;
    QTest::newRow("link to a named pipe") << "link" << QByteArray() << false;
}

void TestSettings::networkDialogStore()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, ini);
    QFETCH(bool, stored);

    WorkDir dir{kind == QLatin1String("file") ? ini : QByteArray()};
    const QByteArray path = QFile::encodeName(WorkDir::iniPath());
    const QByteArray fifo = QFile::encodeName(QDir::current().filePath(QStringLiteral("pipe")));
    if (kind == QLatin1String("dir"))
        QVERIFY(QDir().mkpath(WorkDir::iniPath()));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (kind == QLatin1String("link"))
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0 && ::symlink(fifo.constData(), path.constData()) == 0);
    // Also makes sure that something exists under the settings name in every row before the dialog
    // is used.
    struct stat before;
    QCOMPARE(::lstat(path.constData(), &before), 0);

    // Differs from what is typed in below in both parts, so the later comparison shows that OK
    // replaced the address as well as the port.
    AllData::netTarget.ip = QStringLiteral("127.0.0.1");
    AllData::netTarget.port = QStringLiteral("9");
    NetWorkDialog dialog;
    // The widgets are found by object name; renaming one in the dialog makes findChild() return
    // null and stops the test at the check below.
    auto* ip = dialog.findChild<QLineEditIP*>(QStringLiteral("lineEdit_net"));
    auto* port = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_num"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(ip && port && buttons);
    ip->setIpText(QStringLiteral("127.0.0.2"));
    port->setText(QStringLiteral("9000"));
    dialog.show();
    // Has to exist before the click: click() runs the connected slots before it returns, so a
    // recorder made afterwards would miss the box.
    PromptRecorder boxes;
    buttons->button(QDialogButtonBox::Ok)->click();

    // Closed, the new target used for the run either way.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(AllData::netTarget.ip, QStringLiteral("127.0.0.2"));
    QCOMPARE(AllData::netTarget.port, QStringLiteral("9000"));
    struct stat after;
    QCOMPARE(::lstat(path.constData(), &after), 0);
    // Only the type bits are compared: a pipe, folder or link must still be one, while the
    // permission bits are left out.
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    if (stored) {
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(WorkDir::iniValue(QStringLiteral("IP")), QStringLiteral("127.0.0.2"));
        QCOMPARE(WorkDir::iniValue(QStringLiteral("PORT")), QStringLiteral("9000"));
        return;
    }
    // One box for the whole store, even though both the address and the port could not be saved.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.at(0).parent, &dialog);
    const QString name = WorkDir::iniPath();
    QVERIFY2(boxes.boxes.at(0).text.contains(name), qPrintable(boxes.boxes.at(0).text));
    // Its path is not broken across lines.
    QVERIFY2(keptOnOneLine(boxes.boxes.at(0).text, name), qPrintable(boxes.boxes.at(0).text));
    // Only a regular file has bytes to compare, and opening a pipe for reading here would wait for
    // a writer.
    if (kind == QLatin1String("file")) {
        QFile file(WorkDir::iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == ini); // as it was, byte for byte
    }
}

void TestSettings::validTarget_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("valid");

    QTest::newRow("loopback") << "127.0.0.1" << "8080" << true;
    QTest::newRow("edges") << "0.0.0.0" << "1" << true;
    QTest::newRow("top octets and port") << "255.255.255.255" << "65535" << true;
    // Splitting at the dots gives four parts, two of them empty, so counting parts is not enough
    // to reject it.
    QTest::newRow("incomplete") << "192.168.." << "8080" << false;
    QTest::newRow("empty ip") << "" << "8080" << false;
    QTest::newRow("five parts") << "1.2.3.4.5" << "8080" << false;
    QTest::newRow("octet 256") << "127.0.0.256" << "8080" << false;
    QTest::newRow("leading zero") << "127.0.0.01" << "8080" << false;
    QTest::newRow("octal looking") << "010.0.0.1" << "8080" << false;
    QTest::newRow("host name") << "localhost" << "8080" << false;
    // This row and the next are for number parsing that is too generous: QString::toInt() ignores
    // blanks around a number and accepts a sign, so both last parts would pass as 1.
    QTest::newRow("blank inside") << "127.0.0. 1" << "8080" << false;
    QTest::newRow("sign") << "127.0.0.+1" << "8080" << false;
    // An Arabic-Indic digit one, which QChar::isDigit() accepts; only ASCII digits may pass.
    QTest::newRow("non-ascii digit") << QString::fromUtf8("127.0.0.١") << "8080" << false;
    QTest::newRow("port 0") << "127.0.0.1" << "0" << false;
    // Cut to 16 bits this would become port 0, and 100000 below would become 34464, so the range
    // has to be checked before any narrowing.
    QTest::newRow("port 65536") << "127.0.0.1" << "65536" << false;
    QTest::newRow("port text") << "127.0.0.1" << "80a" << false;
    QTest::newRow("port empty") << "127.0.0.1" << "" << false;
    QTest::newRow("port negative") << "127.0.0.1" << "-1" << false;
    QTest::newRow("port six digits") << "127.0.0.1" << "100000" << false;
}

void TestSettings::validTarget()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(bool, valid);
    // A pure check of two strings: no WorkDir is needed, and no host name is looked up, as
    // "localhost" is simply invalid.
    QCOMPARE(IniConfig::validTarget(ip, port), valid);
}

// The window and dialog tests use widgets, so they need the QApplication that this macro creates;
// the variant without a GUI would not do.
QTEST_MAIN(TestSettings)
#include "tst_shell_settings.moc"
