// The smallest widgets program: one window with a label.

#include "startupprobe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    startup::sinceMain().start();
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Orvek"));
    window.resize(800, 600);
    new startup::ShownProbe(&window);
    window.show();
    return app.exec();
}
