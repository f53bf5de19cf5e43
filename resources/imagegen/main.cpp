#include "imagegen.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

std::vector<imagegen::Drawing>& imagegen::registry()
{
    static std::vector<Drawing> r;
    return r;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/image");
    QDir().mkpath(out);
    QTextStream err(stderr);
    int failures = 0;
    for (const auto& d : imagegen::registry()) {
        QImage img(d.size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            d.draw(p, d.size);
        }
        if (!img.save(out + QLatin1Char('/') + d.fileName)) {
            err << "cannot write " << d.fileName << "\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
