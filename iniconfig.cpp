#include "iniconfig.h"

#include <QSettings>
#include <QStringList>
#include <QTranslator>

QString IniConfig::userFile()
{
    return QStringLiteral("./translations/user.ini");
}

bool IniConfig::readValue(const QString& path, const QString& key, QString& value)
{
    value = QString();
    if (path.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(path, QSettings::IniFormat);
    value = settings.value(QStringLiteral("config/") + key).toString();
    return true;
}

bool IniConfig::writeValue(const QString& path, const QString& key, const QString& value)
{
    if (path.isEmpty() || key.isEmpty())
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
