/*
 * Filters one warning out of Qt's log: install() puts handle() before the current message handler,
 * and handle() forwards what isFormColourWarning() does not match.
 */
#include "logfilter.h"

#include <atomic>

namespace logfilter {

namespace {

std::atomic<QtMessageHandler> next{nullptr};

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (isFormColourWarning(type, message))
        return;
    next.load()(type, context, message);
}

} // namespace

bool isFormColourWarning(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg
           && message.startsWith(QLatin1String(
               "QCssParser::parseColorValue: Specified color without alpha value but alpha given: 'rgb "));
}

QtMessageHandler install()
{
    // A second installation would store handle() as its own successor, and forwarding would
    // recurse.
    if (!next.load())
        next = qInstallMessageHandler(handle);
    return next.load();
}

} // namespace logfilter
