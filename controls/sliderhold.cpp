#include "sliderhold.h"

#include <QAbstractSlider>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QVariant>

namespace {

const char* const StepProperty = "operatorStepMs";
const char* const WatchedProperty = "operatorStepsWatched";

qint64 nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

bool isStepKey(int key)
{
    switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// Sees the event before the slider steps, so the mark is set before the
// slider's value goes out.
class StepWatcher : public QObject
{
public:
    explicit StepWatcher(QAbstractSlider* slider)
        : QObject(slider)
    {
        slider->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* slider = static_cast<QAbstractSlider*>(watched);
        if (slider->isEnabled()
            && (event->type() == QEvent::Wheel
                || (event->type() == QEvent::KeyPress && isStepKey(static_cast<QKeyEvent*>(event)->key()))))
            SliderHold::markStep(slider);
        return false;
    }
};

} // namespace

namespace SliderHold {

void watchSteps(QAbstractSlider* slider)
{
    if (!slider || slider->property(WatchedProperty).toBool())
        return;
    slider->setProperty(WatchedProperty, true);
    new StepWatcher(slider);
}

void markStep(QAbstractSlider* slider)
{
    slider->setProperty(StepProperty, nowMs());
}

bool held(const QAbstractSlider* slider)
{
    if (slider->isSliderDown())
        return true;
    const QVariant at = slider->property(StepProperty);
    return at.isValid() && nowMs() - at.toLongLong() < StepHoldMs;
}

void release(QAbstractSlider* slider)
{
    slider->setProperty(StepProperty, QVariant());
    slider->setSliderDown(false);
}

} // namespace SliderHold
