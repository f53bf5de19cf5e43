/*
 * Draws each registered picture on a transparent image and writes it to the folder given as first
 * argument, or to resources/image. The registry is filled by static Register objects before main
 * runs. A failed write is reported and counted while the loop goes on, and makes the exit code 1.
 */
#include "imagegen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

// A local static is built on first use, so registrations from other source files work whatever
// their initialization order.
std::vector<imagegen::Drawing>& imagegen::registry()
{
    static std::vector<Drawing> r;
    return r;
}

// Writes the picture in the format its name gives, leaving a file that holds
// the same bytes untouched, so that the next build does not compile the
// resources again.
static bool writeIfChanged(const QImage& img, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, QFileInfo(path).suffix().toLatin1().constData()))
        return false;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
        return true;
    file.close();
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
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
            // The inner block ends the painter before the image is saved.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            d.draw(p, d.size);
        }
        const QString path = out + QLatin1Char('/') + d.fileName;
        if (!writeIfChanged(img, path)) {
            err << "cannot write " << d.fileName << "\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
