// The overview page alone, as the window builds and refreshes it, up to its
// first paint: the floor under the editor's start-up.

#include "alldata.h"
#include "m_selectview.h"
#include "startupprobe.h"

#include <QApplication>

int main(int argc, char** argv)
{
    startup::sinceMain().start();
    QApplication app(argc, argv);
    AllData::loadDefaults();
    M_SelectView window;
    window.refreshAll();
    window.resize(800, 600);
    new startup::ShownProbe(&window);
    window.show();
    return app.exec();
}
