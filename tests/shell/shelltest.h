#ifndef SHELLTEST_H
#define SHELLTEST_H

// Fixtures of the shell tests: a private working directory with its own
// settings file and answering message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace shelltest {

// A runtime folder as a row names it: "nobody" (another user's, mode 700) or
// an octal mode (ours). False where it could not be made so.
inline bool makeFolderOfKind(const QString& folder, const QString& kind)
{
    const QByteArray name = QFile::encodeName(folder);
    if (!QDir().mkpath(folder))
        return false;
    if (kind == QLatin1String("nobody"))
        return ::chown(name.constData(), 65534, 65534) == 0 && ::chmod(name.constData(), 0700) == 0;
    return ::chmod(name.constData(), mode_t(kind.toUInt(nullptr, 8))) == 0;
}

// Settings every test starts from: the TCP target is loopback.
inline QByteArray loopbackIni()
{
    return "[config]\nIP=127.0.0.1\nPORT=9\nlanguage=0\n";
}

// Makes a fresh directory the working directory for its lifetime and writes
// translations/user.ini there first (or leaves it out for a null content).
class WorkDir
{
public:
    explicit WorkDir(const QByteArray& ini = loopbackIni())
        : previous(QDir::currentPath())
    {
        QDir::setCurrent(dir.path());
        QDir().mkpath(QStringLiteral("translations"));
        if (!ini.isNull())
            writeIni(ini);
    }
    ~WorkDir() { QDir::setCurrent(previous); }

    static QString iniPath() { return QDir::current().filePath(QStringLiteral("translations/user.ini")); }
    static void writeIni(const QByteArray& content)
    {
        QFile f(iniPath());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
    }
    // Value of config/key as the file holds it now; null when absent.
    static QString iniValue(const QString& key)
    {
        QSettings s(iniPath(), QSettings::IniFormat);
        const QVariant v = s.value(QStringLiteral("config/") + key);
        return v.isValid() ? v.toString() : QString();
    }

private:
    QTemporaryDir dir;
    QString previous;
};

// What the answered box showed.
struct BoxSeen
{
    bool seen = false;
    QString title;
    QString text;
};

// Watches for the next visible message box, records it and presses button.
// Gives up after about ten seconds.
inline void answerNextBox(QMessageBox::StandardButton button, BoxSeen* seen)
{
    auto* timer = new QTimer(qApp);
    auto* tries = new int(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            seen->seen = true;
            seen->title = box->windowTitle();
            seen->text = box->text();
            timer->stop();
            timer->deleteLater();
            delete tries;
            if (QAbstractButton* b = box->button(button))
                b->click();
            else
                box->reject();
            return;
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            delete tries;
        }
    });
    timer->start(20);
}

// Runs action on the next visible top-level widget of class T, then closes it.
template <typename T, typename F>
void handleNextWindow(F action)
{
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            T* t = qobject_cast<T*>(w);
            if (t && t->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(t);
                t->close();
                return;
            }
        }
    });
    timer->start(20);
}

// Frame layout: 6 start bytes, id, 16-bit length (payload + 1), payload, sum.
inline QByteArray payloadOf(const QByteArray& frame)
{
    if (frame.size() < 10)
        return QByteArray();
    const int length = (quint8(frame.at(7)) << 8 | quint8(frame.at(8))) - 1;
    return frame.mid(9, length);
}

} // namespace shelltest

#endif // SHELLTEST_H
