#include "sliderhold.h"

#include <QAbstractSlider>
#include <QApplication>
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
#include <QStyle>
#include <QStyleOptionSpinBox>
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

// What the operator is doing to a control: one gesture at a time, which
// holds the control's field once. Pressed: a left press the control acts on
// (a slider's handle or groove, a spin box's arrow), until its release.
// Stepping: a step key held down. Typing: an edit begun and not committed.
enum class Gesture { None, Pressed, Stepping, Typing };
// How a gesture ends: the control keeps what the operator did (a press
// released, typed text committed), or it shows its field again.
enum class End { Commit, Show };

// One per watched control: what the operator does to it, told to the field
// the control shows, and the control's view of that field.
class Watcher : public QObject
{
public:
    explicit Watcher(QObject* control);
    ~Watcher() override;

    Key key() const { return bound; }
    bool isBound() const { return !bound.isNull(); }
    bool gestureUnderWay() const { return gesture != Gesture::None; }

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
    void showNow(const std::function<void()>& show)
    {
        const QSignalBlocker quiet(control);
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

    // The one end of the gesture under way; every edge that ends one calls it.
    // A press ends as by a release: the control gets one, which stops its own
    // repeat, unless released (the control's own release).
    void end(End how, bool released = false);
    // A box the operator did not ask for opens: a press or held key ends,
    // half-typed text is kept from the box's focus change.
    void boxOpens();
    // The box is answered: the kept edit has its focus, text and cursor back.
    void boxAnswered();

    QObject* const control;
    QAbstractSlider* const slider;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Begins gesture g, or goes on with another kind of one: the field is
    // pressed once for as long as any goes on.
    void begin(Gesture g)
    {
        if (gesture == g)
            return;
        const bool fresh = gesture == Gesture::None;
        escaped = false;
        if (gesture == Gesture::Typing)
            forgetTyping();
        gesture = g;
        if (fresh)
            FieldHold::press(key());
        watchWindow();
    }
    // While pressed, the control's window is watched: a box that blocks it
    // takes the release.
    void watchWindow()
    {
        auto* widget = qobject_cast<QWidget*>(control);
        QWidget* want = widget && gesture == Gesture::Pressed ? widget->window() : nullptr;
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
    // The release of a press that can no longer come.
    void releaseControl()
    {
        if (auto* widget = qobject_cast<QWidget*>(control)) {
            const QPoint at = widget->rect().center();
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &up);
        }
        if (slider && slider->isSliderDown())
            slider->setSliderDown(false);
    }
    // A left press the control acts on.
    bool actsOn(const QMouseEvent* e) const;
    // A popup or another window took the input with the left button up: the
    // press ends once the focus change is done.
    void endPressLater()
    {
        if (gesture != Gesture::Pressed || (QGuiApplication::mouseButtons() & Qt::LeftButton))
            return;
        QTimer::singleShot(0, this, [this] {
            if (gesture == Gesture::Pressed)
                end(End::Commit);
        });
    }
    bool typingIn() const { return gesture == Gesture::Typing; }
    // Typing gave way to another gesture or ended.
    void forgetTyping()
    {
        keptByBox = false;
        committedValue = false;
    }
    void watchField();
    // A value the operator's own input gave (spin and combo boxes). Typed text
    // is the operator's once committed.
    void changedBy(int value)
    {
        if (showing || !(input || gesture == Gesture::Pressed || gesture == Gesture::Stepping
                         || (gesture == Gesture::Typing && !spinBox)))
            return;
        sent(value);
    }
    int spinValue() const;
    // The control handles event unwatched, and it is taken: the control's
    // parents saw it already if the control did not. False if this went meanwhile.
    bool redispatch(QEvent* event)
    {
        const QPointer<Watcher> self(this);
        redispatching = true;
        QCoreApplication::sendEvent(control, event);
        if (!self)
            return false;
        redispatching = false;
        event->accept();
        return true;
    }
    // After Escape the box commits what it shows, the field, with its
    // signals blocked: nothing goes out for it.
    bool quietly(QEvent* event)
    {
        escaped = false;
        const QSignalBlocker quiet(control);
        redispatch(event);
        return true;
    }
    // A combo box's key or wheel step: the field takes the new index before
    // any slot of the box hears of it.
    bool stepCombo(QComboBox* box, QEvent* event);
    // A spin box's typed value goes to the field as the box commits it,
    // before any slot of the box hears of it.
    void commitValue()
    {
        if (!typingIn() || !spinBox || committedValue)
            return;
        committedValue = true;
        sent(spinValue());
    }
    // The control committed its text (editingFinished).
    void committed()
    {
        if (!typingIn())
            return;
        commitValue();
        end(End::Commit);
    }
    // The edit's text is done with: it shows the field again.
    void showField()
    {
        if (boundShow) {
            const int v = FieldHold::shown(key());
            showNow([this, v] { boundShow(v); });
        }
    }

    Key bound;
    QPointer<QWidget> pressWindow;
    QPointer<QLineEdit> edit; // the text the operator types into
    QAbstractSpinBox* const spinBox;
    const QMetaObject* const kind; // the control's class while it lives
    SliderHold::Show boundShow;
    SliderHold::ToField toField;
    Gesture gesture = Gesture::None;
    bool stepping = false;   // a slider step told, its value on its way
    int steppedTo = 0;
    bool replaying = false;  // a combo box step goes to the box's slots
    bool redispatching = false; // the box handles the step's event
    bool input = false;      // a key or wheel event is being handled
    bool showing = false;    // a show sets the control
    bool focusHeld = false;  // a focus-out kept from the control while disabled
    bool committedValue = false; // the typed value went to the field
    bool escaped = false;    // a spin box shows its field after Escape, uncommitted
    bool keptByBox = false;  // half-typed text kept over a box nobody asked for
    QString keptText;
    int keptCursor = 0;
};

Watcher::Watcher(QObject* c)
    : QObject(c)
    , control(c)
    , slider(qobject_cast<QAbstractSlider*>(c))
    , spinBox(qobject_cast<QAbstractSpinBox*>(c))
    , kind(c->metaObject())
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
        // Whatever holds the slider down (another button, its owner) presses it.
        connect(slider, &QAbstractSlider::sliderPressed, this, [this] { begin(Gesture::Pressed); });
        connect(slider, &QAbstractSlider::sliderReleased, this, [this] {
            if (gesture == Gesture::Pressed)
                end(End::Commit, true);
        });
        slider->installEventFilter(this);
        return;
    }
    QLineEdit* typed = qobject_cast<QLineEdit*>(c);
    // A spin box tells its new text before its new value.
    if (auto* d = qobject_cast<QDoubleSpinBox*>(c)) {
        connect(d, &QDoubleSpinBox::textChanged, this, [this] { changedBy(spinValue()); });
    } else if (auto* s = qobject_cast<QSpinBox*>(c)) {
        connect(s, &QSpinBox::textChanged, this, [this] { changedBy(spinValue()); });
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
        if (!typed)
            typed = box->lineEdit();
    }
    if (spinBox) {
        typed = spinBox->findChild<QLineEdit*>();
        connect(spinBox, &QAbstractSpinBox::editingFinished, this, &Watcher::committed);
    }
    if (qobject_cast<QWidget*>(c) && !qobject_cast<QLineEdit*>(c))
        c->installEventFilter(this);
    edit = typed;
    if (typed) {
        connect(typed, &QLineEdit::textEdited, this, [this] {
            if (!showing && gesture != Gesture::Pressed)
                begin(Gesture::Typing);
        });
        if (typed == c) {
            connect(typed, &QLineEdit::editingFinished, this, &Watcher::committed);
            typed->installEventFilter(this);
        }
    }
}

Watcher::~Watcher()
{
    all().remove(control);
    FieldHold::forgetAll(this);
    if (!isBound() || gesture == Gesture::None)
        return;
    // Gone while down: the field is let go once the widgets torn down with
    // this one are gone too, so no show at its end reaches them.
    if (QCoreApplication::instance()) {
        const Key field = bound;
        QTimer::singleShot(0, QCoreApplication::instance(), [field] { FieldHold::letGo(field); });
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
    // The gesture under way holds the field the control shows now.
    const bool down = gesture != Gesture::None;
    if (down)
        FieldHold::letGo(key());
    bound = field;
    watchField();
    if (down)
        FieldHold::press(key());
}

void Watcher::end(End how, bool released)
{
    const Gesture was = gesture;
    if (was == Gesture::None)
        return;
    if (was == Gesture::Typing && how == End::Commit)
        commitValue();
    // None first: what the end sends the control comes back as nothing.
    gesture = Gesture::None;
    watchWindow();
    if (was == Gesture::Pressed && !released)
        releaseControl();
    FieldHold::letGo(key());
    if (was == Gesture::Typing) {
        forgetTyping();
        // Committed or not, the text shows the field now.
        showField();
    }
}

int Watcher::spinValue() const
{
    if (auto* d = qobject_cast<const QDoubleSpinBox*>(control))
        return int(std::lround(d->value() * std::pow(10.0, d->decimals())));
    if (auto* s = qobject_cast<const QSpinBox*>(control))
        return s->value();
    return 0;
}

bool Watcher::actsOn(const QMouseEvent* e) const
{
    if (e->button() != Qt::LeftButton)
        return false;
    if (slider)
        return true;
    auto* box = qobject_cast<QAbstractSpinBox*>(control);
    if (!box)
        return false;
    // A press in the text places the cursor; only the arrows step.
    return SliderHold::arrowRect(box, true).contains(e->pos()) || SliderHold::arrowRect(box, false).contains(e->pos());
}

void Watcher::boxOpens()
{
    if (gesture == Gesture::Pressed || gesture == Gesture::Stepping) {
        end(End::Commit);
        return;
    }
    if (!typingIn() || !edit || keptByBox)
        return;
    keptByBox = true;
    keptText = edit->text();
    keptCursor = edit->cursorPosition();
}

void Watcher::boxAnswered()
{
    if (!keptByBox)
        return;
    keptByBox = false;
    auto* widget = qobject_cast<QWidget*>(control);
    if (!typingIn() || !edit || !widget)
        return;
    if (!widget->isVisible()) {
        // Gone from under the operator meanwhile: the text goes with it.
        end(End::Show);
        return;
    }
    if (edit->text() != keptText) {
        const QSignalBlocker quiet(edit);
        edit->setText(keptText);
        // Still the operator's typing.
        edit->setModified(true);
    }
    edit->setCursorPosition(keptCursor);
    if (!widget->isEnabled()) {
        // A busy window: its focus comes back as it is enabled again.
        focusHeld = true;
        return;
    }
    QWidget* top = widget->window();
    if (!QApplication::activeWindow())
        top->activateWindow();
    if (top->focusWidget() != widget)
        widget->setFocus(Qt::ActiveWindowFocusReason);
}

void Watcher::viewShows(int v)
{
    if (gesture != Gesture::None && !FieldHold::held(key())) {
        // The hold ended under the operator's gesture (the link closed): the
        // gesture holds the field on until the operator ends it; half-typed
        // text stays.
        FieldHold::press(key());
        return;
    }
    if (FieldHold::held(key())) {
        // Another view stepped the field: the operator's value, but not over
        // half-typed text.
        if (boundShow && !typingIn())
            showNow([this, v] { boundShow(v); });
        return;
    }
    stepping = false;
    if (boundShow)
        showNow([this, v] { boundShow(v); });
}

bool Watcher::showBound()
{
    if (!boundShow)
        return false;
    const bool held = FieldHold::held(key());
    if (typingIn())
        return false;
    const int v = FieldHold::shown(key());
    showNow([this, v] { boundShow(v); });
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
    // A control torn down to a base class (its hide and focus-out in
    // ~QWidget): nothing of it is left to ask, nothing it shows is committed.
    if (redispatching || (watched == control && control->metaObject() != kind))
        return false;
    if (watched != control) {
        if (watched == pressWindow && event->type() == QEvent::WindowBlocked)
            end(End::Commit);
        return false;
    }
    auto* widget = static_cast<QWidget*>(control);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && typingIn()) {
            end(End::Show);
            escaped = spinBox != nullptr;
            break;
        }
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && escaped)
            return quietly(event);
        if (enter)
            commitValue();
        if (enter && spinBox && typingIn()) {
            // A box emits nothing for the value it committed last: the typing
            // ends at Return whatever the box emits.
            if (redispatch(event))
                end(End::Commit);
            return true;
        }
        if (!isStepKey(event) || (typingIn() && !spinBox && !slider))
            break;
        // Held while the key is down: the control may step from its own
        // repeat timer then. A spin box steps from its typed text and commits it.
        if (!key->isAutoRepeat() && gesture != Gesture::Pressed)
            begin(Gesture::Stepping);
        if (slider)
            break;
        if (auto* box = qobject_cast<QComboBox*>(control); box && isBound() && !showing)
            return stepCombo(box, event);
        // The control handles the event right after this: a value it changes
        // now is the operator's.
        input = true;
        QTimer::singleShot(0, this, [this] { input = false; });
        break;
    }
    case QEvent::KeyRelease:
        if (isStepKey(event) && !static_cast<QKeyEvent*>(event)->isAutoRepeat() && gesture == Gesture::Stepping)
            end(End::Commit);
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
        if (actsOn(static_cast<QMouseEvent*>(event)))
            begin(Gesture::Pressed);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && gesture == Gesture::Pressed)
            end(End::Commit, true);
        break;
    case QEvent::ContextMenu:
        if (gesture == Gesture::Pressed || gesture == Gesture::Stepping)
            end(End::Commit);
        break;
    case QEvent::EnabledChange:
        if (!widget->isEnabled()) {
            if (gesture == Gesture::Pressed || gesture == Gesture::Stepping)
                end(End::Commit);
        } else if (focusHeld) {
            // Enabled again without the focus back: the edit is left now.
            focusHeld = false;
            QTimer::singleShot(0, this, [this, widget = QPointer<QWidget>(widget)] {
                if (widget && typingIn() && widget->window()->focusWidget() != widget) {
                    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
                    QCoreApplication::sendEvent(widget, &out);
                }
            });
        }
        break;
    case QEvent::FocusOut: {
        if (escaped)
            return quietly(event);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (typingIn()) {
            // Neither committed nor dropped: the window disabled under the
            // text, a box nobody asked for, or a popup over a spin box (a
            // line edit keeps its text over its own menu).
            if (!widget->isEnabled()) {
                focusHeld = true;
                return true;
            }
            if (keptByBox || (spinBox && reason == Qt::PopupFocusReason))
                return true;
            commitValue();
            // The control commits the typed text as it handles the focus-out
            // (editingFinished); a text it did not take shows the field after it.
            if (reason != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, [this] {
                    const auto* w = qobject_cast<const QWidget*>(control);
                    if (!w || !w->hasFocus())
                        end(End::Commit);
                });
            break;
        }
        if (gesture == Gesture::Stepping)
            end(End::Commit);
        // A popup took the focus with no button down: the release goes there.
        if (reason == Qt::PopupFocusReason)
            endPressLater();
        break;
    }
    case QEvent::WindowDeactivate:
    case QEvent::WindowActivate:
        // Another window took the input, whatever had the focus in this one;
        // with the button still down then, its release came there if the
        // button is up once this window is back.
        endPressLater();
        break;
    case QEvent::Hide:
        if (gesture == Gesture::Stepping)
            end(End::Commit);
        // Once the hide is done: a window torn down takes this watcher first.
        if (gesture == Gesture::Pressed)
            QTimer::singleShot(0, this, [this] {
                if (gesture == Gesture::Pressed)
                    end(End::Commit);
            });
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

QRect arrowRect(const QAbstractSpinBox* box, bool up)
{
    QStyleOptionSpinBox opt;
    opt.initFrom(box);
    opt.subControls = QStyle::SC_All;
    opt.buttonSymbols = box->buttonSymbols();
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    opt.frame = box->hasFrame();
    return box->style()->subControlRect(QStyle::CC_SpinBox, &opt, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown,
                                        box);
}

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

bool underGesture(const QObject* control)
{
    const Watcher* w = watcherOf(control);
    return w && w->gestureUnderWay();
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

void unaskedBox(const std::function<void()>& show)
{
    // Boxes open over boxes: the kept text comes back as the outermost is answered.
    static int open = 0;
    const auto each = [](void (Watcher::*f)()) {
        QList<QPointer<Watcher>> watchers;
        for (Watcher* w : Watcher::all())
            watchers << w;
        for (Watcher* w : watchers)
            if (w)
                (w->*f)();
    };
    each(&Watcher::boxOpens);
    ++open;
    show();
    if (--open == 0)
        each(&Watcher::boxAnswered);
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
