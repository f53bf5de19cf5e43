// Minimal program around the single-instance application object: reports on
// stdout whether it became the first instance and each activation.

#include "qsingleapplication.h"

#include <cstdio>

static void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int main(int argc, char** argv)
{
    QSingleApplication::useFallbackRuntimeDir();
    QSingleApplication app(argc, argv);
    if (app.isRunning()) {
        say("second");
        return 0;
    }
    QObject::connect(&app, &QSingleApplication::activateWindow, [] { say("activated"); });
    say("listening");
    return app.exec();
}
