#include "sliderhold.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <cmath>

namespace {

bool isStepKey(const QEvent* e)
{
    const int k = static_cast<const QKeyEvent*>(e)->key();
    return k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown
        || k == Qt::Key_Home || k == Qt::Key_End;
}

// One per watched control: the hold's timer, what waits for its end and the
// values of the operator's frames whose echoes are not in yet.
class Watcher : public QObject
{
public:
    explicit Watcher(QObject* control);
    ~Watcher() override;

    void step()
    {
        begin();
        timer.start(SliderHold::StepHoldMs);
    }
    // A step the control's owner saw; a slider's value that follows is sent.
    void ownerStep()
    {
        step();
        if (slider)
            stepping = true;
    }
    bool down() const
    {
        return (slider && slider->isSliderDown()) || marked || mouseDown || typing;
    }
    bool held() const { return down() || timer.isActive(); }
    int number() const { return held() ? hold : 0; }
    bool ahead() const { return held() && !unanswered.isEmpty(); }
    void wait(std::function<void()> show) { pending = std::move(show); }
    void sent(int value)
    {
        // Bounded: a console that never echoes must not grow it.
        if (unanswered.size() >= 64)
            unanswered.remove(0);
        unanswered.append(value);
    }
    // The record holds value: the echo of that frame (and of every older one,
    // in order on the link) is in.
    void answer(int value)
    {
        const int at = unanswered.indexOf(value);
        if (at >= 0)
            unanswered.remove(0, at + 1);
    }
    void setMarkedDown(bool down)
    {
        if (down) {
            begin();
            marked = true;
        } else if (marked) {
            marked = false;
            step();
        }
    }
    void showNow(const std::function<void()>& show)
    {
        showing = true;
        show();
        showing = false;
    }
    void release();
    static QHash<const QObject*, Watcher*>& all();

    QObject* const control;
    QAbstractSlider* const slider;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // A value the operator's own input gave (spin and combo boxes).
    void changedBy(int value)
    {
        if (showing || !(input || mouseDown || typing))
            return;
        step();
        sent(value);
    }
    void released();
    void ended();
    void endTyping()
    {
        if (!typing)
            return;
        typing = false;
        step();
    }

    QTimer timer;
    std::function<void()> pending;
    QVector<int> unanswered;
    int pressedAt = 0;
    int hold = 0;
    bool releasing = false;
    bool stepping = false;  // a slider step whose value is on its way
    bool input = false;     // a key or wheel event is being handled
    bool mouseDown = false; // a spin box's arrow held
    bool typing = false;    // an edit begun and not finished
    bool marked = false;    // down by setDown()
    bool showing = false;   // a refresh sets the control
};

Watcher::Watcher(QObject* c)
    : QObject(c)
    , control(c)
    , slider(qobject_cast<QAbstractSlider*>(c))
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &Watcher::ended);
    all().insert(control, this);
    if (slider) {
        // Keys, clicks on the groove, wheels of plain sliders and drags: the
        // position is the new one, the value still the old one.
        connect(slider, &QAbstractSlider::actionTriggered, this, [this] {
            if (!releasing && slider->sliderPosition() != slider->value()) {
                step();
                stepping = true;
            }
        });
        connect(slider, &QAbstractSlider::valueChanged, this, [this](int v) {
            if (!stepping && !slider->isSliderDown())
                return;
            stepping = false;
            if (!showing && !releasing)
                sent(v);
        });
        connect(slider, &QAbstractSlider::sliderPressed, this, &Watcher::pressed);
        connect(slider, &QAbstractSlider::sliderReleased, this, &Watcher::released);
        return;
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(c);
    if (auto* d = qobject_cast<QDoubleSpinBox*>(c)) {
        connect(d, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, d](double v) {
            changedBy(int(std::lround(v * std::pow(10.0, d->decimals()))));
        });
    } else if (auto* s = qobject_cast<QSpinBox*>(c)) {
        connect(s, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int v) { changedBy(v); });
    } else if (auto* box = qobject_cast<QComboBox*>(c)) {
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) { changedBy(i); });
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
            if (showing)
                return;
            step();
            if (unanswered.isEmpty() || unanswered.last() != i)
                sent(i);
        });
        if (!edit)
            edit = box->lineEdit();
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) {
        edit = spin->findChild<QLineEdit*>();
        connect(spin, &QAbstractSpinBox::editingFinished, this, &Watcher::endTyping);
    }
    if (qobject_cast<QWidget*>(c) && !qobject_cast<QLineEdit*>(c))
        c->installEventFilter(this);
    if (edit) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (showing)
                return;
            begin();
            typing = true;
        });
        if (edit == c) {
            connect(edit, &QLineEdit::editingFinished, this, &Watcher::endTyping);
            edit->installEventFilter(this);
        }
    }
}

Watcher::~Watcher()
{
    all().remove(control);
}

QHash<const QObject*, Watcher*>& Watcher::all()
{
    static QHash<const QObject*, Watcher*> watchers;
    return watchers;
}

bool Watcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!isStepKey(event))
            break;
        Q_FALLTHROUGH();
    case QEvent::Wheel:
        // The control handles the event right after this: a value it changes
        // now is the operator's.
        input = true;
        QTimer::singleShot(0, this, [this] { input = false; });
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (qobject_cast<QAbstractSpinBox*>(control)) {
            begin();
            mouseDown = true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (mouseDown) {
            mouseDown = false;
            step();
        }
        break;
    case QEvent::FocusOut:
        endTyping();
        break;
    default:
        break;
    }
    return false;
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
    if (held() || !pending) {
        if (!held())
            unanswered.clear();
        return;
    }
    unanswered.clear();
    stepping = false;
    const std::function<void()> show = std::move(pending);
    pending = nullptr;
    const QSignalBlocker quiet(control);
    showNow(show);
}

void Watcher::release()
{
    timer.stop();
    mouseDown = false;
    typing = false;
    marked = false;
    if (slider && slider->isSliderDown()) {
        releasing = true;
        slider->setSliderDown(false);
        releasing = false;
    }
    // What waited for the hold's end shows the record now.
    ended();
}

Watcher* watcherOf(const QObject* control)
{
    return control ? Watcher::all().value(control) : nullptr;
}

} // namespace

namespace SliderHold {

void watchSteps(QObject* control)
{
    if (!control || watcherOf(control))
        return;
    new Watcher(control);
}

void markStep(QObject* control)
{
    watchSteps(control);
    if (Watcher* w = watcherOf(control))
        w->ownerStep();
}

void setDown(QObject* control, bool down)
{
    watchSteps(control);
    if (Watcher* w = watcherOf(control))
        w->setMarkedDown(down);
}

bool held(const QObject* control)
{
    if (!control)
        return false;
    if (const Watcher* w = watcherOf(control))
        return w->held();
    const auto* slider = qobject_cast<const QAbstractSlider*>(control);
    return slider && slider->isSliderDown();
}

bool ahead(const QObject* control)
{
    const Watcher* w = watcherOf(control);
    return w && w->ahead();
}

void sent(QObject* control, int value)
{
    watchSteps(control);
    if (Watcher* w = watcherOf(control))
        w->sent(value);
}

namespace {

bool refreshWith(QObject* control, const int* value, std::function<void()> show)
{
    if (!control || !show)
        return false;
    watchSteps(control);
    Watcher* w = watcherOf(control);
    if (value)
        w->answer(*value);
    if (w->held()) {
        w->wait(std::move(show));
        return false;
    }
    w->wait(nullptr);
    w->showNow(show);
    return true;
}

} // namespace

bool refresh(QObject* control, std::function<void()> show)
{
    return refreshWith(control, nullptr, std::move(show));
}

bool refresh(QObject* control, int value, std::function<void()> show)
{
    return refreshWith(control, &value, std::move(show));
}

int holdNumber(const QObject* control)
{
    const Watcher* w = watcherOf(control);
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
    if (slider)
        keep(slider, field, slider->value());
}

void HeldFields::keep(const QObject* control, int& field, int value)
{
    if (control && ahead(control))
        put(field, value);
}

void HeldFields::put(int& field, int value)
{
    if (count == int(sizeof(saved) / sizeof(saved[0])))
        return;
    saved[count++] = {&field, field};
    field = value;
}

void release(QObject* control)
{
    if (Watcher* w = watcherOf(control))
        w->release();
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        slider->setSliderDown(false);
}

void releaseAll(const QWidget* root)
{
    QList<QPointer<Watcher>> watchers;
    for (Watcher* w : Watcher::all())
        watchers << w;
    for (const QPointer<Watcher>& w : watchers) {
        if (!w)
            continue; // gone while an earlier one showed the record
        const QWidget* widget = qobject_cast<const QWidget*>(w->control);
        const QObject* owner = widget ? nullptr : w->control->parent();
        const QWidget* at = widget ? widget : qobject_cast<const QWidget*>(owner);
        if (!root || (at && (root == at || root->isAncestorOf(at))))
            w->release();
    }
}

} // namespace SliderHold
