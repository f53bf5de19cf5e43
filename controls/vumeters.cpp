/*
 * Sets up three level meters as data: each constructor hands LevelMeter a layout, a colour and a
 * starting text and adds no behaviour of its own. Only the two-bar meter has a method besides, to
 * change its label size later.
 */
#include "newvumeter1.h"
#include "newvumeter2.h"
#include "vumeter2.h"

namespace {
const QColor segmentedCover(40, 40, 40, 225);

LevelMeter::Layout plainLayout()
{
    return {5, false, QRectF(), 520, true, QColor(30, 30, 30), {{QRectF(20, 10, 60, 520), 60}, {}}, 1, {}, 0};
}

LevelMeter::Layout oneBarLayout()
{
    return {3,    true, QRectF(20, 475, 60, 50), 500, false, segmentedCover, {{QRectF(17, 15, 65, 445), 65}, {}},
            1,    {{21, 79}, {0, 0}},          1};
}

LevelMeter::Layout twoBarLayout()
{
    // The bars span x 17 to 48 and 50 to 81, leaving a gap of 2.
    return {3,
            true,
            QRectF(20, 465, 60, 70),
            500,
            false,
            segmentedCover,
            {{QRectF(17, 15, 31, 445), 30}, {QRectF(50, 15, 31, 445), 30}},
            2,
            {{21, 44}, {52, 79}},
            2};
}
} // namespace

Vumeter2::Vumeter2(QWidget* parent)
    : LevelMeter(plainLayout(), QColor(60, 60, 60), QStringLiteral("Text"), parent)
{
}

NewVumeter1::NewVumeter1(QWidget* parent)
    : LevelMeter(oneBarLayout(), QColor(55, 55, 55), QStringLiteral("25"), parent)
{
}

NewVumeter2::NewVumeter2(QWidget* parent)
    : LevelMeter(twoBarLayout(), QColor(55, 55, 55), QStringLiteral("25"), parent)
{
}

void NewVumeter2::setFont(int size)
{
    labelSize = size;
    invalidateLayers();
    // Only queues a paint, so several calls in a row can share one.
    update();
}
