#include "sliderhold.h"

#include <QAbstractSlider>
#include <QHash>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

namespace {

// One per watched slider: the hold's timer and what waits for its end.
class Watcher : public QObject
{
public:
    explicit Watcher(QAbstractSlider* slider);
    ~Watcher() override;

    void step()
    {
        begin();
        timer.start(SliderHold::StepHoldMs);
    }
    bool held() const { return slider->isSliderDown() || timer.isActive(); }
    int number() const { return held() ? hold : 0; }
    void wait(std::function<void()> show) { pending = std::move(show); }
    void release();
    static QHash<const QAbstractSlider*, Watcher*>& all();

    QAbstractSlider* const slider;

private:
    void pressed()
    {
        if (!timer.isActive())
            ++hold;
        pressedAt = slider->value();
    }
    // A step that starts a hold numbers it.
    void begin()
    {
        if (!held())
            ++hold;
    }
    void released();
    void ended();

    QTimer timer;
    std::function<void()> pending;
    int pressedAt = 0;
    int hold = 0;
    bool releasing = false;
};

Watcher::Watcher(QAbstractSlider* s)
    : QObject(s)
    , slider(s)
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &Watcher::ended);
    // Keys, clicks on the groove, wheels of plain sliders and drags: the
    // position is the new one, the value still the old one.
    connect(slider, &QAbstractSlider::actionTriggered, this, [this] {
        if (!releasing && slider->sliderPosition() != slider->value())
            step();
    });
    connect(slider, &QAbstractSlider::sliderPressed, this, &Watcher::pressed);
    connect(slider, &QAbstractSlider::sliderReleased, this, &Watcher::released);
    all().insert(slider, this);
}

Watcher::~Watcher()
{
    all().remove(slider);
}

QHash<const QAbstractSlider*, Watcher*>& Watcher::all()
{
    static QHash<const QAbstractSlider*, Watcher*> watchers;
    return watchers;
}

void Watcher::released()
{
    if (releasing)
        return;
    // A release that moved nothing holds nothing.
    if (slider->value() != pressedAt)
        step();
    else if (!timer.isActive())
        ended();
}

void Watcher::ended()
{
    if (slider->isSliderDown() || !pending)
        return;
    const std::function<void()> show = std::move(pending);
    pending = nullptr;
    const QSignalBlocker quiet(slider);
    show();
}

void Watcher::release()
{
    timer.stop();
    pending = nullptr;
    if (slider->isSliderDown()) {
        releasing = true;
        slider->setSliderDown(false);
        releasing = false;
    }
}

Watcher* watcherOf(const QAbstractSlider* slider)
{
    return slider ? Watcher::all().value(slider) : nullptr;
}

} // namespace

namespace SliderHold {

void watchSteps(QAbstractSlider* slider)
{
    if (!slider || watcherOf(slider))
        return;
    new Watcher(slider);
}

void markStep(QAbstractSlider* slider)
{
    watchSteps(slider);
    if (Watcher* w = watcherOf(slider))
        w->step();
}

bool held(const QAbstractSlider* slider)
{
    if (!slider)
        return false;
    if (const Watcher* w = watcherOf(slider))
        return w->held();
    return slider->isSliderDown();
}

bool refresh(QAbstractSlider* slider, std::function<void()> show)
{
    if (!slider || !show)
        return false;
    watchSteps(slider);
    Watcher* w = watcherOf(slider);
    if (w->held()) {
        w->wait(std::move(show));
        return false;
    }
    w->wait(nullptr);
    show();
    return true;
}

int holdNumber(const QAbstractSlider* slider)
{
    const Watcher* w = watcherOf(slider);
    return w ? w->number() : 0;
}

HeldFields::~HeldFields()
{
    while (count > 0) {
        --count;
        *saved[count].field = saved[count].value;
    }
}

void HeldFields::keep(const QAbstractSlider* slider, int& field)
{
    if (slider && held(slider))
        put(field, slider->value());
}

void HeldFields::put(int& field, int value)
{
    if (count == int(sizeof(saved) / sizeof(saved[0])))
        return;
    saved[count++] = {&field, field};
    field = value;
}

void release(QAbstractSlider* slider)
{
    if (Watcher* w = watcherOf(slider))
        w->release();
    else if (slider)
        slider->setSliderDown(false);
}

void releaseAll(const QWidget* root)
{
    const QList<Watcher*> watchers = Watcher::all().values();
    for (Watcher* w : watchers)
        if (!root || root == w->slider || root->isAncestorOf(w->slider))
            w->release();
}

} // namespace SliderHold
