// Linked into every test program: the link's debug lines are switched off.
// They come from the link's own thread, and QtTest 5.15's message logger reads
// the current test's name unguarded, racing the main thread's move to the next
// test or row. QT_LOGGING_RULES="orvek.link.debug=true" shows them again.

#include <QCoreApplication>
#include <QLoggingCategory>

namespace {

void quietLink()
{
    QLoggingCategory::setFilterRules(QStringLiteral("orvek.link.debug=false"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(quietLink)
