#include "iniconfig.h"

#include "alldata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

QString IniConfig::userFile()
{
    return QStringLiteral("./translations/user.ini");
}

// The settings file's bytes, read only when the name is a regular file:
// opened without waiting for a writer and looked at again after opening, so
// a named pipe, device or folder never blocks and is never read. A missing
// file reads as empty. The settings layer reads a UTF-16 or binary file
// without reporting an error, as keys that mean nothing, and would write it
// over on the next store; so a file with NUL bytes counts as unreadable too.
// Larger settings files are not read.
constexpr qint64 MaxSize = 1 << 20;

static bool readIniBytes(const QString& path, QByteArray* bytes)
{
    bytes->clear();
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    // Anything but a regular file is never opened (a device node has effects).
    if (!info.isFile())
        return false;
#ifdef Q_OS_UNIX
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = AllData::openRegularFile(encoded);
    if (fd < 0)
        return false;
    const bool read = AllData::readOpenedFile(fd, encoded, MaxSize + 1, bytes);
    ::close(fd);
    if (!read)
        return false;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.read(MaxSize + 1);
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return false;
    }
#endif
    if (bytes->size() > MaxSize || bytes->contains('\0')) {
        bytes->clear();
        return false;
    }
    return true;
}

// A private copy of the settings the settings layer can read and change
// without touching the name itself.
static bool copyOf(const QString& path, const QString& key, QTemporaryFile& copy)
{
    QByteArray bytes;
    if (path.isEmpty() || key.isEmpty() || !readIniBytes(path, &bytes))
        return false;
    return copy.open() && copy.write(bytes) == bytes.size() && copy.flush();
}

bool IniConfig::readValue(const QString& path, const QString& key, QString& value)
{
    value = QString();
    QTemporaryFile copy;
    if (!copyOf(path, key, copy))
        return false;
    QSettings settings(copy.fileName(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return false;
    const QVariant stored = settings.value(QStringLiteral("config/") + key);
    // A value with an unquoted comma reads as a list: it is still there.
    if (stored.type() == QVariant::StringList)
        value = stored.toStringList().join(QLatin1Char(','));
    else
        value = stored.toString();
    return true;
}

bool IniConfig::writeValue(const QString& path, const QString& key, const QString& value)
{
    return writeValues(path, {qMakePair(key, value)});
}

bool IniConfig::writeValues(const QString& path, const QVector<QPair<QString, QString>>& values)
{
    if (values.isEmpty())
        return false;
    for (const auto& pair : values) {
        if (pair.first.isEmpty())
            return false;
    }
    // Never replace a file that could not be read: what it holds would be lost.
    QTemporaryFile copy;
    if (!copyOf(path, values.first().first, copy))
        return false;
    {
        QSettings settings(copy.fileName(), QSettings::IniFormat);
        if (settings.status() != QSettings::NoError)
            return false;
        settings.beginGroup(QStringLiteral("config"));
        for (const auto& pair : values)
            settings.setValue(pair.first, pair.second);
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    QFile changed(copy.fileName());
    if (!changed.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = changed.read(MaxSize + 1);
    // A file the next read would refuse is not written.
    if (changed.error() != QFileDevice::NoError || bytes.size() > MaxSize)
        return false;
    QFileInfo(path).dir().mkpath(QStringLiteral("."));
    // Replaces only a regular file (or makes a new one), through a rename.
    return AllData::saveFormatFile(path, bytes);
}

int IniConfig::loadLanguage(QTranslator& translator)
{
    const QString path = userFile();
    const QString key = QStringLiteral("language");
    QString value;
    int index = 0;
    if (!readValue(path, key, value))
        writeValue(path, key, QStringLiteral("0"));
    else
        index = value.toInt(nullptr, 10);
    if (index == 0)
        translator.load(QStringLiteral(":/translations/ch.qm"));
    else if (index == 1)
        translator.load(QStringLiteral(":/translations/en.qm"));
    return index;
}

// Reads a plain decimal number of at most maxDigits digits, no sign, no
// blanks and no leading zero; -1 for anything else.
static int plainNumber(const QString& text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return -1;
    if (text.size() > 1 && text.at(0) == QLatin1Char('0'))
        return -1;
    int n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

bool IniConfig::validTarget(const QString& ip, const QString& port)
{
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        const int octet = plainNumber(part, 3);
        if (octet < 0 || octet > 255)
            return false;
    }
    const int p = plainNumber(port, 5);
    return p >= 1 && p <= 65535;
}
