#include "iniconfig.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

QString IniConfig::userFile()
{
    return QStringLiteral("./translations/user.ini");
}

// Whether the settings layer can read the file as INI text. It reads a
// UTF-16 or binary file without reporting an error, as keys that mean
// nothing, and would write it over on the next store; so a file with NUL
// bytes counts as unreadable too. A missing file is readable (and empty).
static bool readableIni(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 MaxSize = 1 << 20;
    if (file.size() > MaxSize || file.read(MaxSize).contains('\0'))
        return false;
    file.close();
    return QSettings(path, QSettings::IniFormat).status() == QSettings::NoError;
}

bool IniConfig::readValue(const QString& path, const QString& key, QString& value)
{
    value = QString();
    if (path.isEmpty() || key.isEmpty() || !readableIni(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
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
    // Never replace a file that could not be read: what it holds would be lost.
    if (path.isEmpty() || key.isEmpty() || !readableIni(path))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("config"));
    settings.setValue(key, value);
    settings.endGroup();
    return true;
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
