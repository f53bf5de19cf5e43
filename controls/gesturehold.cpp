#include "gesturehold.h"

#include "sliderhold.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>

namespace SliderHold {

namespace {

class Gesture : public QObject
{
public:
    explicit Gesture(QObject* control)
        : QObject(control)
        , control(control)
    {
        setObjectName(QStringLiteral("gesture"));
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, this, &Gesture::check);
        control->installEventFilter(this);
    }
    ~Gesture() override { FieldHold::forgetAll(this); }

    static Gesture* of(QObject* control) { return control->findChild<Gesture*>(QStringLiteral("gesture"), Qt::FindDirectChildrenOnly); }

    int quietMs() const { return lastInput.isValid() ? int(qMin<qint64>(lastInput.elapsed(), StepHoldMs)) : StepHoldMs; }
    bool underWay() const { return FieldHold::held(fieldOf(control)) || quietMs() < StepHoldMs; }

    void wait(std::function<void()> f)
    {
        then = std::move(f);
        timer.stop();
        FieldHold::forgetAll(this);
        if (!then)
            return;
        FieldHold::watch(this, 0, fieldOf(control), [this](int) { check(); });
        check();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != control)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            lastInput.start();
            break;
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
                lastInput.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A field let go before the operator paused for the hold time (a whole
    // state ended its hold) leaves the gesture going until the pause is
    // whole; the margin is the hold timer's own slack.
    void check()
    {
        if (!then || FieldHold::held(fieldOf(control)))
            return;
        const int quiet = quietMs();
        if (quiet < StepHoldMs - StepHoldMs / 10) {
            timer.start(StepHoldMs - quiet);
            return;
        }
        timer.stop();
        FieldHold::forgetAll(this);
        const std::function<void()> f = std::move(then);
        then = nullptr;
        f();
    }

    QObject* const control;
    QElapsedTimer lastInput;
    QTimer timer;
    std::function<void()> then;
};

} // namespace

void followGesture(QObject* control)
{
    if (control && !Gesture::of(control))
        new Gesture(control);
}

bool afterGesture(QObject* control, std::function<void()> then)
{
    Gesture* g = control ? Gesture::of(control) : nullptr;
    if (g && g->underWay()) {
        g->wait(std::move(then));
        return false;
    }
    if (g)
        g->wait(nullptr);
    if (then)
        then();
    return true;
}

} // namespace SliderHold
