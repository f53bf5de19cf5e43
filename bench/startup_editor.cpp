// The editor's start-up as main() runs it, up to the window on screen and
// the workspace's editors built after it (the output editor is the last).

#include "catalogue.h"
#include "iniconfig.h"
#include "mainwindow.h"
#include "outputview.h"
#include "qsingleapplication.h"
#include "startupprobe.h"

#include <cstdio>

int main(int argc, char** argv)
{
    startup::sinceMain().start();
    QSingleApplication app(argc, argv);
    if (app.isRunning()) {
        std::fprintf(stderr, "another instance is running\n");
        return 2;
    }
    MainWindow window;
    Catalogue translator;
    const int index = IniConfig::loadLanguage(translator);
    app.installTranslator(&translator);
    window.setTranslator(&translator, index);
    QObject::connect(&app, SIGNAL(activateWindow()), &window, SLOT(activateWindow()));
    new startup::ShownProbe(&window, [&window] { return window.findChild<OutputView*>() != nullptr; });
    window.show();
    return app.exec();
}
