/*
 * Delays a callback until the operator has stopped working a control. A Gesture lives as a child
 * of the control, sees its input through an event filter and renews a hold under its own key.
 * afterGesture() runs the callback at once if nothing is under way; otherwise wait() stores it and
 * watches both holds, and check() runs it when they are over.
 */
#include "gesturehold.h"

#include "sliderhold.h"

#include <QEvent>
#include <QMouseEvent>

namespace SliderHold {

namespace {

// The operator's input on a control is the control's own hold on the holds'
// clock (a key that is no field): it lasts StepHoldMs from the latest input,
// and a whole state does not end it.
class Gesture : public QObject
{
public:
    explicit Gesture(QObject* control)
        : QObject(control)
        , control(control)
        , own(FieldHold::Key::of(control))
    {
        // of() finds the object by this name, which must stay unique among the control's direct
        // children.
        setObjectName(QStringLiteral("gesture"));
        control->installEventFilter(this);
    }
    ~Gesture() override
    {
        // The watches' lambdas capture this, so they go before the hold is ended.
        FieldHold::forgetAll(this);
        FieldHold::end(own);
    }

    static Gesture* of(QObject* control) { return control->findChild<Gesture*>(QStringLiteral("gesture"), Qt::FindDirectChildrenOnly); }

    bool underWay() const
    {
        return underGesture(control) || FieldHold::held(fieldOf(control)) || FieldHold::held(own);
    }

    void wait(std::function<void()> f)
    {
        then = std::move(f);
        // Clears the watches of an earlier wait, so an empty f simply cancels it.
        FieldHold::forgetAll(this);
        if (!then)
            return;
        FieldHold::watch(this, 0, fieldOf(control), [this](int) { check(); });
        FieldHold::watch(this, 1, own, [this](int) { check(); });
        // Covers a gesture that ended before the watches were in place.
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
            worked();
            break;
        case QEvent::MouseMove:
            // Moves without a button are mere hovering and do not prolong the gesture.
            if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
                worked();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void worked() { FieldHold::step(own, 0, false, this); }

    // Both holds over: the wait runs.
    void check()
    {
        if (!then || underWay())
            return;
        // Watches and member are cleared before the call, because f may start a new wait on this
        // control. f is a local copy and no member is touched after it, so it may even delete the
        // control.
        FieldHold::forgetAll(this);
        const std::function<void()> f = std::move(then);
        then = nullptr;
        f();
    }

    QObject* const control;
    const FieldHold::Key own;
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
    // Drops an older waiting callback, which would otherwise run after this newer one.
    if (g)
        g->wait(nullptr);
    if (then)
        then();
    return true;
}

} // namespace SliderHold
