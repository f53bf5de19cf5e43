// The window's dispatcher of console messages, fed with arbitrary payloads in
// any step of the connect sequence. Input: byte 0 picks the step (bits 0-2,
// modulo 6), the overview page (bit 3) and the serial link (bit 4); then
// payloads, each behind a 16-bit big-endian length.

#include "mainwindowprobe.h"
#include "alldata.h"
#include "mainwindow.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

MainWindow* window = nullptr;
MainWindowProbe* probe = nullptr;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

// Font configuration and the offscreen platform keep their caches and screen
// until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libqoffscreen.so\n";
}

namespace {

// Answers every message box as soon as it shows, so its modal loop returns.
class BoxCloser : public QObject
{
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* d = qobject_cast<QDialog*>(o))
                QMetaObject::invokeMethod(d, "done", Qt::QueuedConnection, Q_ARG(int, 0));
        return false;
    }
};

bool dispatch(const QByteArray& payload)
{
    return QMetaObject::invokeMethod(window, "CommunicationData", Qt::DirectConnection, Q_ARG(QByteArray, payload));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    new QApplication(*argc, *argv);
    qApp->installEventFilter(new BoxCloser);

    // The window reads its settings from the working directory at construction:
    // loopback only. The fuzzer's own paths stay relative to the old one.
    const QString cwd = QDir::currentPath();
    static QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("translations"));
    QFile ini(dir.path() + QStringLiteral("/translations/user.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[config]\nlanguage=0\nIP=127.0.0.1\nPORT=1\n") <= 0)
        abort();
    ini.close();
    QDir::setCurrent(dir.path());

    window = new MainWindow;
    probe = new MainWindowProbe(window);
    QDir::setCurrent(cwd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1 << 16))
        return 0;
    AllData::loadDefaults();
    DeviceState::currentChannel = 0;
    const int mode = data[0];
    if (mode & 8)
        QMetaObject::invokeMethod(window, "enterSelectWindow", Qt::DirectConnection);
    else
        QMetaObject::invokeMethod(window, "enterInterface", Qt::DirectConnection, Q_ARG(int, 0));
    using Step = MainWindow::LinkStep;
    const Step steps[] = {Step::Idle, Step::Searching, Step::Identifying, Step::Requesting, Step::Loading, Step::Online};
    probe->enter(steps[(mode & 7) % 6], (mode & 16) != 0);

    size_t at = 1;
    while (at + 2 <= size) {
        const size_t n = qMin(size - at - 2, size_t(data[at]) << 8 | data[at + 1]);
        at += 2;
        if (!dispatch(QByteArray(reinterpret_cast<const char*>(data + at), int(n))))
            abort();
        at += n;
    }
    QCoreApplication::processEvents();
    return 0;
}
