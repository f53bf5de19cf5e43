#include "sliderhold.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

#include <cmath>

using FieldHold::Key;

namespace {

bool isStepKey(const QEvent* e)
{
    const int k = static_cast<const QKeyEvent*>(e)->key();
    return k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown
        || k == Qt::Key_Home || k == Qt::Key_End;
}

// One per watched control: what the operator does to it, told to the field
// the control shows, and the control's view of that field.
class Watcher : public QObject
{
public:
    explicit Watcher(QObject* control);
    ~Watcher() override;

    Key key() const { return bound; }
    bool isBound() const { return !bound.isNull(); }

    void bind(Key field, SliderHold::Show show, SliderHold::ToField to);
    // The operator's step of a slider to value, told before the slider takes
    // it: a slot that builds a frame from the field carries the step, whatever
    // the order of the slots.
    void stepTo(int value)
    {
        if (showing)
            return;
        sent(value);
        steppedTo = value;
        stepping = true;
    }
    void sent(int value) { stepped(toField ? toField(value) : value, true); }
    void stepped(int fieldValue, bool sent) { FieldHold::stepLinked(key(), fieldValue, sent, this); }
    // A show at the end of a hold or for another view's step runs with the
    // control's signals blocked; show()'s callers keep their own flags.
    void showNow(const std::function<void()>& show, bool quietly = false)
    {
        const QSignalBlocker quiet(quietly ? control : nullptr);
        showing = true;
        show();
        showing = false;
    }
    // The control shows v of its field: another view stepped it, or its hold ended.
    void viewShows(int v);
    bool showBound();
    // Lies within root (the control, or the widget that owns it).
    bool under(const QWidget* root) const;
    static QHash<const QObject*, Watcher*>& all();

    QObject* const control;
    QAbstractSlider* const slider;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each way of holding the control down presses the field once.
    void setFlag(bool& flag, bool down)
    {
        if (flag == down)
            return;
        flag = down;
        if (down)
            FieldHold::press(key());
        else
            FieldHold::letGo(key());
        if (&flag == &sliderDown || &flag == &mouseDown)
            watchWindow();
    }
    bool pressedDown() const { return sliderDown || mouseDown || (slider && slider->isSliderDown()); }
    // While pressed, the control's window is watched: a box that blocks it
    // takes the release.
    void watchWindow()
    {
        auto* widget = qobject_cast<QWidget*>(control);
        QWidget* want = widget && (sliderDown || mouseDown) ? widget->window() : nullptr;
        if (want == control)
            want = nullptr;
        if (want == pressWindow)
            return;
        if (pressWindow)
            pressWindow->removeEventFilter(this);
        pressWindow = want;
        if (want)
            want->installEventFilter(this);
    }
    // The control can no longer get the release of its press: the press ends
    // as by a release.
    void endPress()
    {
        if (!pressedDown())
            return;
        if (auto* widget = qobject_cast<QWidget*>(control)) {
            const QPoint at = widget->rect().center();
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &up);
        }
        if (slider && slider->isSliderDown())
            slider->setSliderDown(false);
        setFlag(mouseDown, false);
        setFlag(sliderDown, false);
    }
    int downCount() const { return int(sliderDown) + int(keyDown) + int(mouseDown) + int(typing); }
    void watchField();
    // A value the operator's own input gave (spin and combo boxes).
    void changedBy(int value)
    {
        if (showing || !(input || keyDown || mouseDown || typing))
            return;
        sent(value);
    }
    // A combo box's key or wheel step: the field takes the new index before
    // any slot of the box hears of it.
    bool stepCombo(QComboBox* box, QEvent* event);
    void pressed() { setFlag(sliderDown, true); }
    void released() { setFlag(sliderDown, false); }
    // Done with the text, committed or not: it shows the field again. A
    // control nobody typed into shows it already.
    void endTyping()
    {
        if (!typing)
            return;
        setFlag(typing, false);
        if (boundShow) {
            const int v = FieldHold::shown(key());
            showNow([this, v] { boundShow(v); }, true);
        }
    }

    Key bound;
    QPointer<QWidget> pressWindow;
    SliderHold::Show boundShow;
    SliderHold::ToField toField;
    bool stepping = false;   // a slider step told, its value on its way
    int steppedTo = 0;
    bool replaying = false;  // a combo box step goes to the box's slots
    bool redispatching = false; // the box handles the step's event
    bool input = false;      // a key or wheel event is being handled
    bool sliderDown = false; // a slider's button down
    bool keyDown = false;    // a step key held down
    bool mouseDown = false;  // a spin box's arrow held
    bool typing = false;     // an edit begun and not finished
    bool showing = false;    // a show sets the control
    bool focusHeld = false;  // a focus-out kept from the control while disabled
};

Watcher::Watcher(QObject* c)
    : QObject(c)
    , control(c)
    , slider(qobject_cast<QAbstractSlider*>(c))
{
    all().insert(control, this);
    watchField();
    if (slider) {
        // Keys, clicks on the groove, wheels of plain sliders and drags: the
        // position is the new one, the value still the old one.
        connect(slider, &QAbstractSlider::actionTriggered, this, [this] {
            if (slider->sliderPosition() != slider->value())
                stepTo(slider->sliderPosition());
        });
        connect(slider, &QAbstractSlider::valueChanged, this, [this](int v) {
            const bool told = stepping && steppedTo == v;
            stepping = false;
            if (!told && slider->isSliderDown() && !showing)
                sent(v);
        });
        connect(slider, &QAbstractSlider::sliderPressed, this, &Watcher::pressed);
        connect(slider, &QAbstractSlider::sliderReleased, this, &Watcher::released);
        slider->installEventFilter(this);
        return;
    }
    QLineEdit* edit = qobject_cast<QLineEdit*>(c);
    // A spin box tells its new text before its new value.
    if (auto* d = qobject_cast<QDoubleSpinBox*>(c)) {
        connect(d, &QDoubleSpinBox::textChanged, this, [this, d] {
            changedBy(int(std::lround(d->value() * std::pow(10.0, d->decimals()))));
        });
    } else if (auto* s = qobject_cast<QSpinBox*>(c)) {
        connect(s, &QSpinBox::textChanged, this, [this, s] { changedBy(s->value()); });
    } else if (auto* box = qobject_cast<QComboBox*>(c)) {
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
            if (!replaying)
                changedBy(i);
        });
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
            if (showing || replaying)
                return;
            const int v = toField ? toField(i) : i;
            // A choice that changed nothing was seen by currentIndexChanged already.
            if (!FieldHold::held(key()) || FieldHold::shown(key()) != v)
                sent(i);
            else
                stepped(v, false);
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
            if (!showing)
                setFlag(typing, true);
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
    FieldHold::forgetAll(this);
    if (!isBound())
        return;
    // Gone while down: the field is let go once the widgets torn down with
    // this one are gone too, so no show at its end reaches them.
    const int downs = downCount();
    if (downs > 0 && QCoreApplication::instance()) {
        const Key field = bound;
        QTimer::singleShot(0, QCoreApplication::instance(), [field, downs] {
            for (int i = 0; i < downs; ++i)
                FieldHold::letGo(field);
        });
    }
}

QHash<const QObject*, Watcher*>& Watcher::all()
{
    static QHash<const QObject*, Watcher*> watchers;
    return watchers;
}

void Watcher::watchField()
{
    FieldHold::watch(this, 0, key(), [this](int v) { viewShows(v); });
}

void Watcher::bind(Key field, SliderHold::Show show, SliderHold::ToField to)
{
    boundShow = std::move(show);
    toField = std::move(to);
    if (field == bound)
        return;
    // What holds the control down holds the field it shows now.
    const int downs = downCount();
    for (int i = 0; i < downs; ++i)
        FieldHold::letGo(key());
    bound = field;
    watchField();
    for (int i = 0; i < downs; ++i)
        FieldHold::press(key());
}

void Watcher::viewShows(int v)
{
    if (FieldHold::held(key())) {
        // Another view stepped the field: the operator's value, but not over
        // half-typed text.
        if (boundShow && !typing)
            showNow([this, v] { boundShow(v); }, true);
        return;
    }
    stepping = false;
    if (boundShow)
        showNow([this, v] { boundShow(v); }, true);
}

bool Watcher::showBound()
{
    if (!boundShow)
        return false;
    const bool held = FieldHold::held(key());
    if (typing)
        return false;
    const int v = FieldHold::shown(key());
    showNow([this, v] { boundShow(v); }, true);
    return !held;
}

bool Watcher::stepCombo(QComboBox* box, QEvent* event)
{
    const int before = box->currentIndex();
    int after = before;
    {
        // The box steps with its signals blocked, and back: its slots hear
        // of the step once the field has it.
        const QSignalBlocker quiet(box);
        redispatching = true;
        QCoreApplication::sendEvent(box, event);
        redispatching = false;
        after = box->currentIndex();
        if (after != before)
            box->setCurrentIndex(before);
    }
    // Taken: its parents saw it already if the box did not.
    event->accept();
    if (after == before)
        return true;
    sent(after);
    replaying = true;
    box->setCurrentIndex(after);
    emit box->activated(after);
    emit box->textActivated(box->itemText(after));
    replaying = false;
    return true;
}

bool Watcher::eventFilter(QObject* watched, QEvent* event)
{
    // A slider torn down to its QWidget base (its hide in ~QWidget): nothing
    // of the slider is left to ask.
    if (redispatching || (slider && watched == control && !qobject_cast<QAbstractSlider*>(control)))
        return false;
    if (watched != control) {
        if (watched == pressWindow && event->type() == QEvent::WindowBlocked)
            endPress();
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        // Escape drops the half-typed text.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            endTyping();
        if (!isStepKey(event))
            break;
        // Held while the key is down: the control may step from its own
        // repeat timer then.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            setFlag(keyDown, true);
        if (slider)
            break;
        if (auto* box = qobject_cast<QComboBox*>(control); box && isBound() && !showing)
            return stepCombo(box, event);
        // The control handles the event right after this: a value it changes
        // now is the operator's.
        input = true;
        QTimer::singleShot(0, this, [this] { input = false; });
        break;
    case QEvent::KeyRelease:
        if (isStepKey(event) && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            setFlag(keyDown, false);
        break;
    case QEvent::Wheel:
        if (slider)
            break;
        if (auto* box = qobject_cast<QComboBox*>(control); box && isBound() && !showing)
            return stepCombo(box, event);
        input = true;
        QTimer::singleShot(0, this, [this] { input = false; });
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Only the left button presses; the right one opens the menu.
        if (qobject_cast<QAbstractSpinBox*>(control) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            setFlag(mouseDown, true);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            setFlag(mouseDown, false);
        break;
    case QEvent::ContextMenu:
        endPress();
        break;
    case QEvent::EnabledChange:
        if (auto* widget = qobject_cast<QWidget*>(control); widget && !widget->isEnabled()) {
            setFlag(keyDown, false);
            endPress();
        } else if (widget && focusHeld) {
            // Enabled again without the focus back: the edit is left now.
            focusHeld = false;
            QTimer::singleShot(0, this, [this, widget = QPointer<QWidget>(widget)] {
                if (widget && typing && widget->window()->focusWidget() != widget) {
                    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                    QCoreApplication::sendEvent(widget, &out);
                }
            });
        }
        break;
    case QEvent::FocusOut: {
        setFlag(keyDown, false);
        // The window disabled under the text: it is neither committed nor
        // dropped while the focus is away.
        if (typing && !static_cast<QWidget*>(control)->isEnabled()) {
            focusHeld = true;
            return true;
        }
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup or another window took the focus with no button down: the
        // release goes there.
        if ((reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            && QGuiApplication::mouseButtons() == Qt::NoButton && pressedDown())
            QTimer::singleShot(0, this, [this] { endPress(); });
        // The control commits the typed text as it handles the focus-out
        // (editingFinished); a text it did not take shows the field after it.
        // A popup over the edit leaves the text as it is.
        if (typing && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] {
                const auto* widget = qobject_cast<const QWidget*>(control);
                if (!widget || !widget->hasFocus())
                    endTyping();
            });
        break;
    }
    case QEvent::Hide:
        setFlag(keyDown, false);
        // Once the hide is done: a window torn down takes this watcher first.
        if (pressedDown())
            QTimer::singleShot(0, this, [this] { endPress(); });
        break;
    default:
        break;
    }
    return false;
}

bool Watcher::under(const QWidget* root) const
{
    const QWidget* widget = qobject_cast<const QWidget*>(control);
    const QWidget* at = widget ? widget : qobject_cast<const QWidget*>(control->parent());
    return at && (root == at || root->isAncestorOf(at));
}

Watcher* watcherOf(const QObject* control)
{
    return control ? Watcher::all().value(control) : nullptr;
}

Watcher* watcherFor(QObject* control)
{
    if (!control)
        return nullptr;
    if (Watcher* w = watcherOf(control))
        return w;
    return new Watcher(control);
}

} // namespace

namespace SliderHold {

void bind(QObject* control, FieldHold::Key field, Show show, ToField toField)
{
    if (Watcher* w = watcherFor(control))
        w->bind(field, std::move(show), std::move(toField));
}

FieldHold::Key fieldOf(const QObject* control)
{
    const Watcher* w = watcherOf(control);
    return w && w->isBound() ? w->key() : FieldHold::Key();
}

bool show(QObject* control)
{
    Watcher* w = watcherFor(control);
    return w && w->showBound();
}

void watchSteps(QObject* control)
{
    watcherFor(control);
}

void markStep(QAbstractSlider* slider, int value)
{
    if (Watcher* w = watcherFor(slider))
        w->stepTo(value);
}

bool held(const QObject* control)
{
    if (!control)
        return false;
    if (const Watcher* w = watcherOf(control); w && w->isBound())
        return FieldHold::held(w->key());
    const auto* slider = qobject_cast<const QAbstractSlider*>(control);
    return slider && slider->isSliderDown();
}

void stepped(QObject* control, int fieldValue, bool sentToConsole)
{
    if (Watcher* w = watcherFor(control))
        w->stepped(fieldValue, sentToConsole);
}

void releaseAll()
{
    FieldHold::stateLoaded();
}

void unbindAll(const QWidget* root)
{
    QList<Watcher*> gone;
    for (Watcher* w : Watcher::all())
        if (w->under(root))
            gone << w;
    qDeleteAll(gone);
}

} // namespace SliderHold
