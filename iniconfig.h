#ifndef INICONFIG_H
#define INICONFIG_H

#include <QPair>
#include <QString>
#include <QVector>

class QTranslator;

// Access to the settings file "./translations/user.ini", group "config".
class IniConfig
{
public:
    // "./translations/user.ini", relative to the working directory.
    static QString userFile();

    // Sets value to "" first; false for an empty path or key and for a file
    // that cannot be read as INI. A missing file or key reads as "" and
    // still returns true; a list value reads as its parts joined by ','.
    static bool readValue(const QString& path, const QString& key, QString& value);
    // Stores value under config/key; false for an empty path or key, and
    // for a file that cannot be read as INI, which is left as it is.
    static bool writeValue(const QString& path, const QString& key, const QString& value);
    // Stores all the pairs under config, all or none: false as writeValue, and
    // for a file that would grow too large to be read back, left as it is.
    static bool writeValues(const QString& path, const QVector<QPair<QString, QString>>& values);

    // Reads "language" and loads its catalogue into translator: 0 (also for a
    // missing or non-numeric value) Chinese, 1 English, any other index none.
    // Writes "0" only when the read itself fails. Returns the index.
    static int loadLanguage(QTranslator& translator);

    // True only for a dotted-decimal IPv4 literal (four parts 0-255, digits
    // only, no leading zeros) and a decimal port 1-65535. The connect step
    // opens a TCP connection only for a target that passes this check.
    static bool validTarget(const QString& ip, const QString& port);
};

#endif // INICONFIG_H
