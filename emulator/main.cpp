// orvek-emulator: the console's side of the link, for the run command, tests
// and benchmarks.

#include "consoleemulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void printLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvek-emulator"));

    ConsoleEmulator::Options options;
    QString error;
    if (!ConsoleEmulator::parseArguments(app.arguments().mid(1), &options, &error)) {
        std::fprintf(stderr, "orvek-emulator: %s\n%s", error.toLocal8Bit().constData(),
                     ConsoleEmulator::usage().toLocal8Bit().constData());
        return 2;
    }
    if (options.help) {
        printLine(ConsoleEmulator::usage());
        return 0;
    }

    ConsoleEmulator emulator(options);
    if (!emulator.start(&error)) {
        std::fprintf(stderr, "orvek-emulator: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    printLine(emulator.endpoint());

    // Line commands; end of input leaves the emulator running.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buf, int(n));
        int nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl));
            pending.remove(0, nl + 1);
            if (line.trimmed().isEmpty())
                continue;
            bool quit = false;
            printLine(emulator.command(line, &quit));
            if (quit) {
                app.quit();
                return;
            }
        }
    });
    return app.exec();
}
