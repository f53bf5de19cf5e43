// Registry of the program's own image drawings; run orvek-imagegen to
// (re)write resources/image/*.png from them.
#pragma once
#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <vector>

namespace imagegen {

struct Drawing {
    QString fileName;          // e.g. "connect.png"
    QSize size;
    std::function<void(QPainter&, const QSize&)> draw;
};

std::vector<Drawing>& registry();

struct Register {
    Register(const QString& fileName, QSize size, std::function<void(QPainter&, const QSize&)> draw)
    {
        registry().push_back({fileName, size, std::move(draw)});
    }
};

} // namespace imagegen

#define IMAGEGEN_CAT2(a, b) a##b
#define IMAGEGEN_CAT(a, b) IMAGEGEN_CAT2(a, b)
// IMAGE("name.png", w, h) { ...draw with p (QPainter&) and s (QSize)... }
#define IMAGE(file, w, h)                                                                 \
    static void IMAGEGEN_CAT(draw_, __LINE__)(QPainter & p, const QSize& s);             \
    static imagegen::Register IMAGEGEN_CAT(reg_, __LINE__)(file, QSize(w, h),            \
                                                           IMAGEGEN_CAT(draw_, __LINE__)); \
    static void IMAGEGEN_CAT(draw_, __LINE__)([[maybe_unused]] QPainter & p, [[maybe_unused]] const QSize& s)
