// orvek-emulator: the console's side of the link, for the run command, tests
// and benchmarks.

#include "consoleemulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <signal.h>
#include <cstdio>
#include <unistd.h>

namespace {

// Flushed line by line, because stdout into a pipe is held back in a buffer and a program waiting
// for a reply would not see it.
void printLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// True once the process has ended: gone, or ended and not yet reaped by its parent.
bool processEnded(int pid)
{
    // Signal 0 sends nothing and only tests for the process. A refusal for lack of permission
    // means it exists, so only ESRCH counts as gone.
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    // The name in parentheses may itself hold a ')', so the last one is sought; the state letter
    // stands two bytes on. In "42 (a b) Z 1" the parenthesis is at 7 and the letter at 9.
    const int name = fields.lastIndexOf(')');
    return name >= 0 && fields.mid(name + 2, 1) == "Z";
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

    // Serving one editor: once it has gone there is nobody left to talk to.
    QTimer editorWatch;
    // Zero or below means no watch; kill() would not take such a number for a single process.
    if (options.editorPid > 0) {
        QObject::connect(&editorWatch, &QTimer::timeout, &app, [&] {
            if (!processEnded(options.editorPid))
                return;
            editorWatch.stop();
            std::fprintf(stderr, "orvek-emulator: the editor (process %d) has gone; the emulator ends\n",
                         options.editorPid);
            app.quit();
        });
        editorWatch.start(200);
    }

    // Line commands; end of input leaves the emulator running.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // At end of input the descriptor stays readable, so the notifier would fire without
            // pause.
            input.setEnabled(false);
            return;
        }
        pending.append(buf, int(n));
        int nl;
        // A read may hold several lines or only part of one; the part without a line end waits in
        // pending, so a UTF-8 character split between reads is decoded whole.
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl));
            pending.remove(0, nl + 1);
            if (line.trimmed().isEmpty())
                continue;
            bool quit = false;
            printLine(emulator.command(line, &quit));
            if (quit) {
                app.quit();
                // Lines still pending after a quit are not run.
                return;
            }
        }
    });
    return app.exec();
}
