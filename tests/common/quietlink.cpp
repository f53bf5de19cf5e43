// Linked into every test program: the link's debug lines are switched off, and
// the program has a runtime folder of its own.
//
// The debug lines come from the link's own thread, and QtTest 5.15's message
// logger reads the current test's name unguarded, racing the main thread's move
// to the next test or row. QT_LOGGING_RULES="orvek.link.debug=true" shows them
// again.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

namespace {

void quietLink()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orvek.link.debug=false"));
}

// Qt's runtime folder (the single-instance socket lives there), private to the
// program and the processes it starts, in the build tree and removed when the
// program ends; without it Qt warns and makes one in the system temp folder
// that outlives the suite.
struct RuntimeFolder
{
    RuntimeFolder()
    {
        if (dir.isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    }
    static QString parent()
    {
        const QString path = QStringLiteral(ORVEK_BINARY_DIR "/test-runtime");
        QDir().mkpath(path);
        return path;
    }
    QTemporaryDir dir{parent() + QStringLiteral("/run-XXXXXX")};
};

const RuntimeFolder runtimeFolder;

} // namespace

Q_COREAPP_STARTUP_FUNCTION(quietLink)
