#include "catalogue.h"
#include "mainwindow.h"
#include "qsingleapplication.h"
#include "iniconfig.h"
#include "logfilter.h"

#if defined(Q_OS_WIN) && defined(QT_STATIC)
#include <QtPlugin>
Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QWindowsVistaStylePlugin)
Q_IMPORT_PLUGIN(QGifPlugin)
Q_IMPORT_PLUGIN(QICNSPlugin)
Q_IMPORT_PLUGIN(QICOPlugin)
Q_IMPORT_PLUGIN(QJpegPlugin)
Q_IMPORT_PLUGIN(QTgaPlugin)
Q_IMPORT_PLUGIN(QTiffPlugin)
Q_IMPORT_PLUGIN(QWbmpPlugin)
Q_IMPORT_PLUGIN(QWebpPlugin)
Q_IMPORT_PLUGIN(QGenericEnginePlugin)
#endif

int main(int argc, char** argv)
{
    logfilter::install();
    // The same runtime folder as the run script's, where the login has none;
    // refused as the script refuses it.
    if (!QSingleApplication::useFallbackRuntimeDir())
        return 1;
    QSingleApplication app(argc, argv);
    if (app.isRunning())
        return 0;

    // Built with the source captions; installing a loaded catalogue
    // retranslates it through its language-change handling.
    MainWindow window;

    Catalogue translator;
    const int index = IniConfig::loadLanguage(translator);
    app.installTranslator(&translator);
    window.setTranslator(&translator, index);

    QObject::connect(&app, SIGNAL(activateWindow()), &window, SLOT(activateWindow()));
    window.show();
    return app.exec();
}
