// The binder under a form's own slots: a slot connected before the bind reads
// the field's outgoing value, as a block frame does.
#include "ddoublespinbox.h"
#include "gesturehold.h"
#include "sliderhold.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Delivers one wheel event at the widget's centre through sendEvent, so the step and its directly
// connected slots are done when this returns. Only the angle delta is set; 120 is one notch of an
// ordinary wheel.
void sendWheel(QWidget* w, int delta)
{
    const QPoint pos(w->width() / 2, w->height() / 2);
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// One control of a field with a form slot connected ahead of the binder's.
struct Form
{
    std::unique_ptr<QWidget> control;
    std::function<int()> fieldValue; // the control's value in the field's units
    QList<int> frames;
};

// QSlider keeps initStyleOption protected, so the option is filled by hand from the public
// getters. The press has to land on the handle, because a press on the groove does not take the
// slider down.
QPoint handleOf(QSlider* s)
{
    QStyleOptionSlider opt;
    opt.initFrom(s);
    opt.orientation = s->orientation();
    opt.minimum = s->minimum();
    opt.maximum = s->maximum();
    opt.sliderPosition = s->sliderPosition();
    opt.sliderValue = s->value();
    return s->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, s).center();
}

// A Q box on a page of a window, a slider showing the same field, and a form
// that packs a frame from the field as the box commits.
struct QRig
{
    QWidget window;
    QWidget* page = nullptr;
    DDoubleSpinBox* q = nullptr;
    QLineEdit* line = nullptr;
    QLineEdit* other = nullptr;
    QSlider* slider = nullptr;
    qint32* field = nullptr;
    QList<int> frames;

    void type(const char* text)
    {
        // Selecting the whole text after the focus change makes the keys replace what is shown.
        // Nothing is committed here, so a scenario can stop with the text half typed.
        q->setFocus();
        line->selectAll();
        QTest::keyClicks(q, QString::fromLatin1(text));
    }
    void commit(const char* text)
    {
        type(text);
        QTest::keyClick(q, Qt::Key_Return);
        QTest::qWait(20);
    }
};

struct QScenario
{
    std::function<void(QRig&)> run;
};

} // namespace

// The macro specialises a template in Qt's scope, so it has to stand outside the unnamed namespace
// and ahead of the first addColumn or QFETCH of this type.
Q_DECLARE_METATYPE(QScenario)

class TestBinder : public QObject
{
    Q_OBJECT

private slots:
    void eachFrameCarriesItsStep_data();
    void eachFrameCarriesItsStep();
    void typedQ_data();
    void typedQ();

private:
    qint32 field = 0;
};

void TestBinder::eachFrameCarriesItsStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    for (const char* kind : {"slider", "spin box", "double spin box", "combo box"})
        for (const char* path : {"key", "wheel"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(path))))
                << QString::fromLatin1(kind) << QString::fromLatin1(path);
    QTest::newRow("slider, page key") << "slider" << "page key";
}

void TestBinder::eachFrameCarriesItsStep()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    // The field is a member and outlives the row. A failed check returns before the end call at
    // the bottom, so a hold left by the previous row is dropped here first.
    FieldHold::end(field);
    field = 120;
    Form f;
    // The form writes the record, then packs the block from the hold.
    auto frame = [this, &f](int v) {
        field = v;
        f.frames << FieldHold::outgoing(field);
    };
    SliderHold::Show show;
    SliderHold::ToField toField;
    if (kind == QLatin1String("slider")) {
        auto* s = new QSlider(Qt::Horizontal);
        s->setRange(0, 240);
        s->setPageStep(5);
        // Set ahead of the connection, so that the starting value adds no frame; the other
        // branches keep the same order.
        s->setValue(120);
        QObject::connect(s, &QSlider::valueChanged, s, frame);
        show = [s](int v) { s->setValue(v); };
        f.fieldValue = [s] { return s->value(); };
        f.control.reset(s);
    } else if (kind == QLatin1String("spin box")) {
        auto* s = new QSpinBox;
        s->setRange(0, 240);
        s->setValue(120);
        QObject::connect(s, QOverload<int>::of(&QSpinBox::valueChanged), s, frame);
        show = [s](int v) { s->setValue(v); };
        f.fieldValue = [s] { return s->value(); };
        f.control.reset(s);
    } else if (kind == QLatin1String("double spin box")) {
        auto* s = new QDoubleSpinBox;
        s->setDecimals(1);
        s->setRange(0.0, 24.0);
        s->setSingleStep(0.1);
        s->setValue(12.0);
        // The field counts tenths: 12.1 becomes 121. Rounding matters because a product that falls
        // just short of 121 would be cut to 120 by a plain cast.
        QObject::connect(s, QOverload<double>::of(&QDoubleSpinBox::valueChanged), s,
                         [frame](double v) { frame(int(std::lround(v * 10))); });
        show = [s](int v) { s->setValue(v / 10.0); };
        f.fieldValue = [s] { return int(std::lround(s->value() * 10)); };
        f.control.reset(s);
    } else {
        auto* c = new QComboBox;
        for (int i = 0; i < 240; ++i)
            c->addItem(QString::number(i));
        c->setCurrentIndex(120);
        QObject::connect(c, QOverload<int>::of(&QComboBox::currentIndexChanged), c, frame);
        show = [c](int v) { c->setCurrentIndex(v); };
        f.fieldValue = [c] { return c->currentIndex(); };
        f.control.reset(c);
    }
    QWidget* w = f.control.get();
    // Qt calls slots in the order they were connected, so binding after the form's connection
    // makes the form's slot run before any slot the binder connects. Moving this line up would
    // leave that case untested.
    SliderHold::bind(w, field, show, toField);
    SliderHold::show(w);
    w->show();
    QList<int> steps;
    for (int i = 0; i < 2; ++i) {
        if (path == QLatin1String("key"))
            QTest::keyClick(w, kind == QLatin1String("combo box") ? Qt::Key_Down : Qt::Key_Up);
        else if (path == QLatin1String("page key"))
            QTest::keyClick(w, Qt::Key_PageUp);
        else
            sendWheel(w, kind == QLatin1String("combo box") ? -120 : 120);
        // Read back instead of written down as a constant, because the size of a wheel step
        // depends on the control and the desktop's scroll setting.
        steps << f.fieldValue();
    }
    QVERIFY2(steps[0] != 120 && steps[1] != steps[0], "the control did not step");
    // With single steps both lists are 121, 122. A slot that got the value of the step before
    // would give 120, 121, and a repeated signal would make the list too long.
    QCOMPARE(f.frames, steps);
    QCOMPARE(field, steps[1]);
    FieldHold::end(field);
}

// Typed Q text is the operator's once committed: each commit's frame carries
// what was typed, and text let go of (Escape, the box gone) sends nothing.
void TestBinder::typedQ_data()
{
    QTest::addColumn<QScenario>("scenario");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<int>("record");
    QTest::newRow("typed, retyped unchanged, Up, typed") << QScenario{[](QRig& r) {
        // The second commit of 2.0 changes nothing and adds no frame. Up then goes one whole unit,
        // 2.0 to 3.0, which gives the 30.
        r.commit("2.0");
        r.commit("2.0");
        QTest::keyClick(r.q, Qt::Key_Up);
        QTest::qWait(20);
        r.commit("5.0");
    }} << QList<int>{20, 30, 50} << 50;
    // A box nobody asked for keeps the typing; the operator goes on and commits.
    QTest::newRow("half-typed, a box while the window is disabled") << QScenario{[](QRig& r) {
        r.type("1");
        SliderHold::unaskedBox([&r] {
            r.other->setFocus();
            r.window.setEnabled(false);
        });
        QCOMPARE(r.line->text(), QStringLiteral("1"));
        r.window.setEnabled(true);
        r.q->setFocus();
        // Appending .5 gives 1.5 only if the pending 1 is still there and unselected; a box that
        // had fallen back to 0.6 could not end at 15.
        QTest::keyClicks(r.q, QStringLiteral(".5"));
        QTest::keyClick(r.q, Qt::Key_Return);
    }} << QList<int>{15} << 15;
    QTest::newRow("half-typed, nested boxes") << QScenario{[](QRig& r) {
        r.type("1");
        SliderHold::unaskedBox([&r] {
            r.other->setFocus();
            SliderHold::unaskedBox([&r] { r.other->setFocus(); });
            r.other->setFocus();
            QTest::qWait(20);
        });
        // The scenario does not focus the box itself: focus has to come back once the outer box
        // ends, perhaps through the event loop.
        QTRY_VERIFY(r.q->hasFocus());
        QCOMPARE(r.line->text(), QStringLiteral("1"));
        QTest::keyClicks(r.q, QStringLiteral(".5"));
        QTest::keyClick(r.q, Qt::Key_Return);
    }} << QList<int>{15} << 15;
    // What waits for the operator's gesture waits over the link's end.
    QTest::newRow("slider pressed, the link closes") << QScenario{[](QRig& r) {
        r.slider->setFocusPolicy(Qt::NoFocus);
        SliderHold::followGesture(r.slider);
        QTest::mousePress(r.slider, Qt::LeftButton, Qt::NoModifier, handleOf(r.slider));
        QVERIFY(r.slider->isSliderDown());
        bool ran = false;
        // False means the action was not run at once but kept until the release. The press and
        // release are at the same spot, so the value stays 6.
        QVERIFY(!SliderHold::afterGesture(r.slider, [&ran] { ran = true; }));
        FieldHold::linkClosed();
        QVERIFY(!ran);
        QVERIFY(SliderHold::held(r.slider));
        QTest::mouseRelease(r.slider, Qt::LeftButton, Qt::NoModifier, handleOf(r.slider));
        QTRY_VERIFY(ran);
    }} << QList<int>{} << 6;
    QTest::newRow("half-typed, the page torn down") << QScenario{[](QRig& r) {
        r.type("1");
        // Takes the Q box and its line edit along as children, so neither pointer may be used
        // afterwards; the checks that follow read the slider and the field.
        delete r.page;
        QTest::qWait(20);
    }} << QList<int>{} << 6;
    QTest::newRow("half-typed, Escape, focus away") << QScenario{[](QRig& r) {
        r.type("7");
        QTest::keyClick(r.q, Qt::Key_Escape);
        QCOMPARE(r.line->text(), QStringLiteral("0.6"));
        // A spin box normally reports editingFinished when it loses focus; after Escape this must
        // not produce a frame.
        r.other->setFocus();
        QTRY_VERIFY(r.other->hasFocus());
        QTest::qWait(20);
    }} << QList<int>{} << 6;
    QTest::newRow("half-typed, Escape, Return") << QScenario{[](QRig& r) {
        r.type("7");
        QTest::keyClick(r.q, Qt::Key_Escape);
        QTest::keyClick(r.q, Qt::Key_Return);
        QTest::qWait(20);
    }} << QList<int>{} << 6;
}

void TestBinder::typedQ()
{
    QFETCH(QScenario, scenario);
    QFETCH(QList<int>, frames);
    QFETCH(int, record);
    FieldHold::end(field);
    // Field, box and slider all start at the same value: 6, 0.6 and 6. The ranges match too, 0.3
    // to 10.0 against 3 to 100.
    field = 6;
    QRig r;
    r.field = &field;
    auto* lay = new QVBoxLayout(&r.window);
    r.page = new QWidget;
    auto* pageLay = new QVBoxLayout(r.page);
    r.q = new DDoubleSpinBox;
    r.q->setDecimals(1);
    r.q->setRange(0.3, 10.0);
    r.q->setValue(0.6);
    pageLay->addWidget(r.q);
    lay->addWidget(r.page);
    r.other = new QLineEdit;
    lay->addWidget(r.other);
    r.slider = new QSlider(Qt::Horizontal);
    r.slider->setRange(3, 100);
    r.slider->setValue(6);
    lay->addWidget(r.slider);
    r.line = r.q->findChild<QLineEdit*>();
    QVERIFY(r.line);
    // The frame is taken before the record is written, the reverse of the other test: committing
    // 2.0 has to give out 20 while the field still says 6. Connecting ahead of bind keeps this
    // slot first.
    QObject::connect(r.q, &DDoubleSpinBox::editingFinished, r.q, [this, &r] {
        r.frames << FieldHold::outgoing(field);
        field = int(std::lround(r.q->value() * 10));
    });
    DDoubleSpinBox* q = r.q;
    QSlider* s = r.slider;
    SliderHold::bind(q, field, [q](int v) { q->setValue(v / 10.0); });
    SliderHold::bind(s, field, [s](int v) { s->setValue(v); });
    r.window.show();
    r.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&r.window));
    scenario.run(r);
    // QCOMPARE and QVERIFY inside a scenario return from its lambda only, so the failure has to be
    // looked up here.
    if (QTest::currentTestFailed())
        return;
    // Four views must agree at the end: what was sent, the record, what FieldHold says is shown,
    // and the slider that shares the field.
    QCOMPARE(r.frames, frames);
    QCOMPARE(field, record);
    QCOMPARE(FieldHold::shown(field), record);
    QCOMPARE(r.slider->value(), record);
    FieldHold::end(field);
}

QTEST_MAIN(TestBinder)
#include "tst_binder.moc"
