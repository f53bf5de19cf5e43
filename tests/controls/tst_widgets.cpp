// The custom controls: wheel and key rules, the fader scale, popup styling.
#include "cs_slider.h"
#include "dcombobox.h"
#include "ddoublespinbox.h"
#include "dlistview.h"
#include "dslider.h"
#include "itemdelegate.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyleOptionSpinBox>
#include <QtTest>

namespace {
// Returns whether the widget kept the event (an ignored one goes on to the parent).
bool sendWheel(QWidget* w, QPoint angleDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    // The centre is given in widget coordinates and, mapped, in screen coordinates. The pixel
    // delta stays empty, so the angle delta is the one movement a control can read. It counts in
    // eighths of a degree, 120 for a usual wheel notch.
    const QPoint pos(w->width() / 2, w->height() / 2);
    QWheelEvent e(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, phase,
                  false);
    // sendEvent delivers synchronously, so the event can live on the stack and its accepted flag
    // is final when the call returns.
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}
QList<int> repeated(int n, int value)
{
    // QVector's constructor does the filling. repeated(8, 15) gives eight entries of 15, which add
    // up to one notch of 120.
    return QVector<int>(n, value).toList();
}
} // namespace

// Slots with a _data partner run once per row of its table. Every test builds its own controls on
// the stack, so no value, focus or limit carries over and the slots can run in any order.
class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void sliderWheel_data();
    void sliderWheel();
    void sliderWheelNotchInParts_data();
    void sliderWheelNotchInParts();
    void sliderScale_data();
    void sliderScale();
    void sliderScaleAsPenLines_data();
    void sliderScaleAsPenLines();
    void sliderLimitPaintsSilently();
    void wheelIgnored_data();
    void wheelIgnored();
    void spinBoxCommitsEveryStep();
    void spinBoxEnterFlag_data();
    void spinBoxEnterFlag();
    void spinBoxCommitsOncePerValue();
    void listViewBars();
    void delegatePaint();
    void faderText_data();
    void faderText();
    void faderDrag();
    void styleImages_data();
    void styleImages();
};

// A step is 1 whatever the size of the delta, and a single event gives one step at most: 960 is
// eight notches and still goes from 100 to 101. Anything under 120 gives none by itself.
void TestWidgets::sliderWheel_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<int>("expected");

    QTest::newRow("top holds") << 250 << QPoint(0, 120) << 250;
    QTest::newRow("one notch up") << 100 << QPoint(0, 120) << 101;
    QTest::newRow("part of a notch is no step") << 100 << QPoint(0, 15) << 100;
    QTest::newRow("big delta is one step") << 100 << QPoint(0, 960) << 101;
    QTest::newRow("down") << 100 << QPoint(0, -240) << 99;
    QTest::newRow("zero delta is no step") << 100 << QPoint(0, 0) << 100;
    // A sideways delta steps like a vertical one, positive x meaning up.
    QTest::newRow("horizontal wheel") << 100 << QPoint(120, 0) << 101;
    QTest::newRow("bottom holds") << 0 << QPoint(0, -120) << 0;
}

void TestWidgets::sliderWheel()
{
    QFETCH(int, start);
    QFETCH(QPoint, delta);
    QFETCH(int, expected);
    DSlider slider;
    // The single step of 10 and page step of 50 are decoys: a wheel that followed them would land
    // on 110 or 150 instead of 101.
    slider.setRange(0, 250);
    slider.setSingleStep(10);
    slider.setPageStep(50);
    slider.setValue(start);
    QSignalSpy changed(&slider, SIGNAL(valueChanged(int)));
    // The event must be accepted even where the value cannot move, at 0, at 250 or on a zero
    // delta. Otherwise it would go on to the parent and scroll the page around the fader.
    QVERIFY(sendWheel(&slider, delta));
    QCOMPARE(slider.value(), expected);
    // A step announces itself once, and a wheel event that leaves the value alone emits nothing.
    QCOMPARE(changed.count(), expected == start ? 0 : 1);
}

// What high-resolution wheels and touchpads send for one notch: parts that
// add up to 120, framed by empty begin and end events.
void TestWidgets::sliderWheelNotchInParts_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QList<int>>("phases");
    QTest::addColumn<QList<int>>("values"); // after each step

    // The phases are held as int to fit the QList<int> column; the test casts them back to
    // Qt::ScrollPhase.
    const int none = Qt::NoScrollPhase, begin = Qt::ScrollBegin, update = Qt::ScrollUpdate, end = Qt::ScrollEnd;
    QTest::newRow("8 x 15 is one notch") << repeated(8, 15) << repeated(8, none) << QList<int>{101};
    // The running sum reaches -120 at the eighth event and again at the sixteenth, hence 99 and
    // then 98.
    QTest::newRow("16 x -15 is two notches") << repeated(16, -15) << repeated(16, none) << QList<int>{99, 98};
    QTest::newRow("7 x 15 is no step yet") << repeated(7, 15) << repeated(7, none) << QList<int>{};
    QTest::newRow("touchpad begin and end only") << QList<int>{0, 0} << QList<int>{begin, end} << QList<int>{};
    // The updates sum to 180. The second one completes a notch and gives 101; the 60 left over is
    // not enough for another step.
    QTest::newRow("touchpad scroll") << QList<int>{0, 60, 60, 60, 0} << QList<int>{begin, update, update, update, end}
                                     << QList<int>{101};
    // The change of direction drops the 90 collected so far. The count restarts at -90 and the -30
    // completes -120, so the value falls to 99. Without the reset the sum would be -30 and nothing
    // would move.
    QTest::newRow("turning back starts afresh") << QList<int>{90, -90, -30} << repeated(3, none)
                                                << QList<int>{99};
    QTest::newRow("classic notches") << QList<int>{120, 120, -120} << repeated(3, none)
                                     << QList<int>{101, 102, 101};
}

// The whole sequence of reported values is compared, not just the last one, so a step that comes
// twice, too early or in the wrong direction fails even if the final value is right.
void TestWidgets::sliderWheelNotchInParts()
{
    QFETCH(QList<int>, deltas);
    QFETCH(QList<int>, phases);
    QFETCH(QList<int>, values);
    DSlider slider;
    slider.setRange(0, 250);
    slider.setValue(100);
    QSignalSpy changed(&slider, SIGNAL(valueChanged(int)));
    // Phases are looked up by the index of the delta, so both lists of a row must have the same
    // length.
    for (int i = 0; i < deltas.size(); ++i)
        QVERIFY(sendWheel(&slider, QPoint(0, deltas.at(i)), Qt::ScrollPhase(phases.at(i))));
    QList<int> seen;
    // QSignalSpy is itself a list with one argument list per emission; qAsConst keeps the loop
    // from detaching it.
    for (const QList<QVariant>& args : qAsConst(changed))
        seen << args.at(0).toInt();
    QCOMPARE(seen, values);
}

// The scale belongs to TicksBothSides alone. With ticks on one side, or none, neither edge may
// show a line.
void TestWidgets::sliderScale_data()
{
    QTest::addColumn<int>("tickPosition");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("ticks both sides") << int(QSlider::TicksBothSides) << true;
    QTest::newRow("ticks left") << int(QSlider::TicksLeft) << false;
    QTest::newRow("no ticks") << int(QSlider::NoTicks) << false;
}

// 300 px high: major lines at 20, 52, 85, ... 280, three minor lines between.
void TestWidgets::sliderScale()
{
    QFETCH(int, tickPosition);
    QFETCH(bool, drawn);
    DSlider slider;
    slider.setStyleSheet(QStringLiteral("QSlider::groove:vertical { width: 4px; background: black; margin: 20 0px; }"
                                        "QSlider::handle:vertical { height: 40px; margin: -20 -11px; background: gray; }"));
    slider.setTickPosition(QSlider::TickPosition(tickPosition));
    slider.resize(80, 300);
    slider.setRange(0, 250);
    const QImage img = slider.grab().toImage();

    const QColor major(150, 150, 150), minor(100, 100, 100);
    // The lines are 260 / 8 = 32.5 px apart starting at 20, and the fraction is cut off, not
    // rounded: 20 + 32.5 gives 52, and 20 + 3 * 32.5 = 117.5 gives 117.
    const QList<int> majors{20, 52, 85, 117, 150, 182, 215, 247, 280};
    for (int y : majors) {
        // Comparing with drawn serves both cases: the colour must be there when the scale is on
        // and must be absent when it is off. Columns 2 and 77 lie near the left and right edge of
        // the 80 px width.
        QCOMPARE(img.pixelColor(2, y) == major, drawn);
        QCOMPARE(img.pixelColor(77, y) == major, drawn);
    }
    // Minor lines 8 px (step / 4) apart, left and right of the groove only.
    for (int y : {28, 36, 44, 60, 68, 76, 263, 271}) {
        QCOMPARE(img.pixelColor(2, y) == minor, drawn);
        QCOMPARE(img.pixelColor(77, y) == minor, drawn);
        QVERIFY(img.pixelColor(40, y) != minor);
    }
    // Rows 24 and 40 fall between neighbouring lines and 290 lies below the last one, so a scale
    // that is too dense or too long is caught.
    for (int y : {24, 40, 290})
        QVERIFY(img.pixelColor(2, y) != major && img.pixelColor(2, y) != minor);
}

namespace {
// Stands in for the slider without its own painting. The using declaration makes the protected
// initStyleOption callable, which the test needs to ask the style for the groove.
struct PlainSlider : QSlider
{
    using QSlider::initStyleOption;
};
} // namespace

// The moved rows check that the scale follows the painter's offset, and 1.5 puts lines between
// device pixels. At a width of 16 the 4 px groove leaves 12 px for both sides together, less than
// the two gaps of 10 px, so at least one minor line has its ends in reverse order or meeting.
void TestWidgets::sliderScaleAsPenLines_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<int>("width");
    QTest::newRow("1x") << qreal(1) << QPoint() << 80;
    QTest::newRow("1x, moved") << qreal(1) << QPoint(3, 7) << 80;
    QTest::newRow("2x") << qreal(2) << QPoint(1, 2) << 80;
    QTest::newRow("1.5x") << qreal(1.5) << QPoint(1, 1) << 80;
    QTest::newRow("2x, groove at the edge") << qreal(2) << QPoint() << 16;
}

// The scale at any pixel ratio and offset is what 1 px square-capped pen
// lines at the same places set, under the slider itself.
void TestWidgets::sliderScaleAsPenLines()
{
    QFETCH(qreal, ratio);
    QFETCH(QPoint, offset);
    QFETCH(int, width);
    const QString sheet = QStringLiteral("QSlider::groove:vertical { width: 4px; background: black; margin: 20 0px; }"
                                         "QSlider::handle:vertical { height: 40px; margin: -20 -11px; background: gray; }");
    DSlider slider;
    PlainSlider plain;
    // Both sliders get the same sheet, size, range and value, so that a difference between the
    // images can come only from how the scale is drawn.
    for (QSlider* s : {static_cast<QSlider*>(&slider), static_cast<QSlider*>(&plain)}) {
        s->setStyleSheet(sheet);
        s->setTickPosition(QSlider::TicksBothSides);
        s->resize(width, 300);
        s->setRange(0, 250);
        s->setValue(90);
    }
    // The 8 and 10 spare pixels leave room for the largest offset, (3, 7): 3 + 80 stays within 88
    // and 7 + 300 within 310. Rounding up keeps a fractional ratio from losing the last row or
    // column.
    const QSize size(qCeil((width + 8) * ratio), qCeil(310 * ratio));
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out the window background, so untouched pixels stay
    // transparent and cannot hide a difference.
    slider.render(&drawn, offset, QRegion(), QWidget::DrawChildren);

    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Qt::transparent);
    {
        QStyleOptionSlider opt;
        plain.initStyleOption(&opt);
        const QRect groove = plain.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, &plain);
        // The painter lives in this inner block because it must have ended before plain.render
        // opens another one on the same image; a paint device takes one active painter at a time.
        QPainter p(&expected);
        p.translate(offset);
        // Set after the translation, the clip is in slider coordinates. It cuts off what the
        // square caps, or a reversed line on the narrow slider, would put outside the widget.
        p.setClipRect(QRect(0, 0, width, 300));
        const float step = float(300 - 40) / 8;
        p.setPen(QPen(QColor(150, 150, 150), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (int j = 0; j <= 8; ++j)
            p.drawLine(1, int(20 + j * step), width - 1, int(20 + j * step));
        p.setPen(QPen(QColor(100, 100, 100), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        for (int j = 0; j < 8; ++j) {
            for (int i = 1; i <= 3; ++i) {
                const int y = int(20 + j * step + i * step / 4);
                // QRect::right() is the last column inside the rectangle, so 11 on the right
                // matches 10 on the left. With a 4 px groove at x = 38, the left line ends at 28
                // and the right one starts at 52, both 12 px from the centre line at 40.
                p.drawLine(1, y, groove.left() - 10, y);
                p.drawLine(groove.right() + 11, y, width - 1, y);
            }
        }
    }
    // This must come after the lines: the handle at value 90 then covers the part of the scale
    // beneath it, as it does in the real control.
    plain.render(&expected, offset, QRegion(), QWidget::DrawChildren);
    QCOMPARE(drawn, expected);
}

void TestWidgets::sliderLimitPaintsSilently()
{
    DSlider slider;
    slider.setRange(0, 250);
    slider.setValue(200);
    slider.setLimit(120);
    // The spy starts after setLimit, so the count covers just the painting that grab() forces.
    // Taking the value down from 200 to 120 must not look like a user's move to whoever listens to
    // valueChanged.
    QSignalSpy changed(&slider, SIGNAL(valueChanged(int)));
    slider.grab();
    QCOMPARE(slider.value(), 120);
    QCOMPARE(changed.count(), 0);

    // A limit of -1 means none: 240 lies above the former 120 and still survives a repaint.
    slider.setLimit(-1);
    slider.setValue(240);
    slider.grab();
    QCOMPARE(slider.value(), 240);
}

void TestWidgets::wheelIgnored_data()
{
    QTest::addColumn<bool>("combo");
    QTest::newRow("combo box") << true;
    QTest::newRow("Q spin box") << false;
}

// The wheel changes nothing and is left to the page around the control.
void TestWidgets::wheelIgnored()
{
    QFETCH(bool, combo);
    QWidget page;
    // Index 1 of three and 2.5 between 0.3 and 15 leave room both ways, so a wheel step in either
    // direction would show.
    auto* box = new DComboBox(&page);
    box->addItems({"Bypass", "Bworth-12dB", "Bessel-12dB"});
    box->setCurrentIndex(1);
    auto* spin = new DDoubleSpinBox(&page);
    spin->setRange(0.3, 15);
    spin->setValue(2.5);
    QWidget* target = combo ? static_cast<QWidget*>(box) : spin;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Having the focus must make no difference, so the control under test gets it before the wheel
    // turns.
    target->setFocus();

    QSignalSpy comboSpy(box, SIGNAL(currentIndexChanged(int)));
    QSignalSpy spinSpy(spin, SIGNAL(valueChanged(double)));
    for (const QPoint& delta : {QPoint(0, 120), QPoint(0, -120), QPoint(0, -960)})
        QVERIFY(!sendWheel(target, delta));
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(spin->value(), 2.5);
    QCOMPARE(comboSpy.count() + spinSpy.count(), 0);
}

// A plain QAbstractSpinBox emits editingFinished on Enter or on losing focus. Here each step by
// key or button has to emit it too, because a stepped value would otherwise stay uncommitted until
// the focus moves.
void TestWidgets::spinBoxCommitsEveryStep()
{
    DDoubleSpinBox spin;
    spin.setRange(0.3, 15);
    spin.setSingleStep(0.1);
    spin.setDecimals(1);
    spin.setValue(1.0);
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    QSignalSpy finished(&spin, SIGNAL(editingFinished()));

    QTest::keyClick(&spin, Qt::Key_Up);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(spin.value(), 1.1);
    // A page covers several single steps but counts as one commit.
    QTest::keyClick(&spin, Qt::Key_PageDown);
    QCOMPARE(finished.count(), 2);

    // The option is filled by hand because initStyleOption is protected. The style needs it to
    // tell where the up button lies, and the click goes to the centre of that rectangle.
    QStyleOptionSpinBox opt;
    opt.initFrom(&spin);
    opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    opt.frame = true;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = spin.style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, &spin);
    const double before = spin.value();
    QTest::mouseClick(&spin, Qt::LeftButton, Qt::NoModifier, up.center());
    QCOMPARE(finished.count(), 3);
    // QCOMPARE compares doubles with a tolerance, so the rounding of repeated 0.1 steps does no
    // harm.
    QCOMPARE(spin.value(), before + 0.1);
}

// The flag describes the latest key, not the whole edit: Return or keypad Enter sets it, and a
// following cursor key or digit clears it.
void TestWidgets::spinBoxEnterFlag_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("expected");
    QTest::newRow("nothing pressed") << QList<int>{} << false;
    QTest::newRow("typed then Return") << QList<int>{Qt::Key_3, Qt::Key_Return} << true;
    QTest::newRow("keypad Enter") << QList<int>{Qt::Key_Enter} << true;
    QTest::newRow("Return then Left") << QList<int>{Qt::Key_Return, Qt::Key_Left} << false;
    QTest::newRow("Return then digit") << QList<int>{Qt::Key_Return, Qt::Key_2} << false;
}

void TestWidgets::spinBoxEnterFlag()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, expected);
    DDoubleSpinBox spin;
    spin.setRange(0.3, 15);
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    for (int key : keys)
        QTest::keyClick(&spin, Qt::Key(key));
    QCOMPARE(spin.isEnterPressed(), expected);
}

// Enter commits; the focus-out that the commit's own slot causes, and a
// second Enter on the same value, do not commit again.
void TestWidgets::spinBoxCommitsOncePerValue()
{
    QWidget window;
    auto* spin = new DDoubleSpinBox(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    spin->setRange(0.3, 15);
    spin->setSingleStep(0.1);
    spin->setDecimals(1);
    spin->setValue(1.0);
    window.show();
    // Focus events need an active window, so being exposed is not enough; without activation the
    // focus changes below would not reach the spin box.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    spin->setFocus();
    QTRY_VERIFY(spin->hasFocus());

    QList<double> commits;
    // Each entry is one editingFinished with the value at that moment, so the length of the list
    // counts the commits and its order shows when they came.
    connect(spin, &QAbstractSpinBox::editingFinished, this, [&] {
        commits << spin->value();
        if (spin->isEnterPressed())
            other->setFocus(); // as the editors do: re-enters during this slot
    });
    // With the old text selected, typing replaces it instead of adding to it. The half-typed
    // values on the way to 2.5 must not show up as commits.
    spin->selectAll();
    QTest::keyClicks(spin, "2.5");
    QTest::keyClick(spin, Qt::Key_Return);
    QCOMPARE(commits, QList<double>{2.5});
    QVERIFY(other->hasFocus());

    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Enter); // unchanged
    other->setFocus();
    QCOMPARE(commits, QList<double>{2.5});

    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "4");
    other->setFocus(); // focus-out commits a typed value once
    QCOMPARE(commits, (QList<double>{2.5, 4.0}));
    // The key event goes straight to the spin box although the line edit has the focus. The step
    // from 4.0 to 4.1 is a new value, so it is committed without waiting for Enter.
    QTest::keyClick(spin, Qt::Key_Up); // a step still commits at once
    QCOMPARE(commits, (QList<double>{2.5, 4.0, 4.1}));
}

void TestWidgets::listViewBars()
{
    DListView view;
    QVERIFY(view.verticalScrollBar()->styleSheet().contains(QLatin1String("url(:/new/prefix1/image/up.png)")));
    QVERIFY(view.verticalScrollBar()->styleSheet().contains(QLatin1String("url(:/new/prefix1/image/down.png)")));
    // The opening of the sheet is compared with its exact spacing, so merely reformatting it makes
    // this check fail.
    QVERIFY(view.verticalScrollBar()->styleSheet().startsWith(QLatin1String("QScrollBar:vertical    {        width:14px;")));
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    QStringListModel model;
    QStringList items;
    for (int i = 0; i < 60; ++i)
        items << QString::number(i);
    model.setStringList(items);
    view.setModel(&model);
    view.resize(120, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The view carries a third scroll bar besides its own two. It has no accessor used here, so it
    // is found as the child bar that is neither of them.
    QScrollBar* extra = nullptr;
    for (QScrollBar* bar : view.findChildren<QScrollBar*>())
        if (bar != view.verticalScrollBar() && bar != view.horizontalScrollBar())
            extra = bar;
    QVERIFY(extra);
    QVERIFY(extra->isHidden());

    // A range with something to scroll shows the extra bar and gives it the range and the page
    // step of the view's own bar. An empty range, 0 to 0, hides it again.
    view.rangeChanged(0, 40);
    QVERIFY(!extra->isHidden());
    QCOMPARE(extra->maximum(), 40);
    QCOMPARE(extra->pageStep(), view.verticalScrollBar()->pageStep());
    view.rangeChanged(0, 0);
    QVERIFY(extra->isHidden());

    // The value 7 set below has to be reachable, otherwise the view's bar would clamp it and the
    // last check would fail for the wrong reason.
    QVERIFY(view.verticalScrollBar()->maximum() >= 10);
    view.verticalScrollBar()->setValue(0);
    view.ScrollBarValueChanged(7); // not dragged: ignored
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    // setSliderDown imitates a hand holding the handle. In that state the extra bar drives the
    // view, and at other times its value changes must not move the content.
    extra->setSliderDown(true);
    view.ScrollBarValueChanged(7);
    QCOMPARE(view.verticalScrollBar()->value(), 7);
}

// Selected items: translucent dark highlight and no focus frame; item text black.
void TestWidgets::delegatePaint()
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("WWWWW")));
    const QModelIndex index = model.index(0, 0);
    ItemDelegate delegate;

    // The palette asks for red text and white highlighted text, so black letters can come only
    // from the delegate overruling the palette.
    auto render = [&](QStyle::State state, const QColor& text) {
        QImage img(120, 24, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QStyleOptionViewItem opt;
        opt.rect = img.rect();
        opt.state = QStyle::State_Enabled | state;
        opt.showDecorationSelected = true;
        opt.palette.setColor(QPalette::Text, text);
        opt.palette.setColor(QPalette::HighlightedText, Qt::white);
        opt.font = QFont();
        QPainter p(&img);
        delegate.paint(&p, opt, index);
        return img;
    };

    const QImage selected = render(QStyle::State_Selected | QStyle::State_HasFocus, Qt::red);
    // Sampled right of the short text, where there is just highlight. One layer of black at alpha
    // 90 over white gives 255 - 90 = 165, and a second gives 165 * 165 / 255, about 107; the
    // limits of 100 and 170 take in both.
    const QColor fill = selected.pixelColor(110, 12);
    // Black at alpha 90 over white, laid once or twice by the base painting.
    QVERIFY2(fill.red() >= 100 && fill.red() <= 170 && fill.red() == fill.green() && fill.green() == fill.blue(),
             qPrintable(fill.name()));
    // A focus frame would colour the outermost pixels, so corners and edges must match the inside.
    for (const QPoint& edge : {QPoint(0, 0), QPoint(119, 23), QPoint(60, 0), QPoint(0, 12)})
        QCOMPARE(selected.pixelColor(edge), fill);

    const QImage plain = render(QStyle::State_None, Qt::red);
    bool black = false, red = false;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            // The thresholds are loose because smoothed letter edges blend with the white
            // background.
            black |= c.red() < 40 && c.green() < 40 && c.blue() < 40;
            red |= c.red() > 200 && c.green() < 80;
        }
    QVERIFY(black);
    QVERIFY(!red);
}

void TestWidgets::faderText_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // The rows sit on both sides of each change of step: 2 dB per step up to 34 (-118 + 33 * 2 =
    // -52), 0.4 from 35 (-50 + 99 * 0.4 = -10.4), and 0.2 from 135 to 215. The last 35 steps cover
    // the 5 dB up to +10.
    const QList<QPair<int, QString>> fader{
        {0, QStringLiteral("-\u221e")}, {1, "-118.0"}, {34, "-52.0"}, {35, "-50.0"}, {134, "-10.4"},
        {135, "-10.0"},                  {159, "-5.2"}, {160, "-5.0"}, {189, "-0.2"}, {190, "0dB"},
        {191, "+0.2"},                   {214, "+4.8"}, {215, "+5.0"}, {250, "+10.0"},
    };
    for (const auto& row : fader)
        QTest::addRow("fader %d", row.first) << 250 << row.first << row.second;
    // A maximum of 240 selects the gain scale, (value - 120) / 10: 115 gives -0.5 and 121 gives
    // +0.1. The plus sign is written, and zero has none.
    const QList<QPair<int, QString>> gain{{0, "-12.0"}, {115, "-0.5"}, {120, "0.0"}, {121, "+0.1"}, {240, "+12.0"}};
    for (const auto& row : gain)
        QTest::addRow("gain %d", row.first) << 240 << row.first << row.second;
    QTest::newRow("other range") << 127 << 64 << QString();
}

void TestWidgets::faderText()
{
    QFETCH(int, maximum);
    QFETCH(int, value);
    QFETCH(QString, text);
    CS_Slider slider;
    slider.setRangeMin(0);
    slider.setRangeMax(maximum);
    QCOMPARE(slider.maximum(), maximum);
    // The slider's value is not set in this test, so text() can match the row only because
    // valueText also stores what it returns.
    QCOMPARE(slider.valueText(value), text);
    QCOMPARE(slider.text(), text);
}

// A press only reports a release; moving sets the value and its text.
void TestWidgets::faderDrag()
{
    CS_Slider slider;
    slider.setRangeMin(0);
    slider.setRangeMax(250);
    slider.setValue(190);
    slider.resize(60, 300);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy released(&slider, SIGNAL(sliderReleased()));
    QSignalSpy pressed(&slider, SIGNAL(sliderPressed()));

    const QPoint grip(30, 150);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, grip);
    // The roles are unusual and listeners depend on them: the press itself emits sliderReleased,
    // once, and sliderPressed stays silent. The value must not jump to the place pressed.
    QCOMPARE(released.count(), 1);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(slider.value(), 190);

    // A move has no button of its own, so the held left button goes into the buttons argument. At
    // y = 700, far below the 300 px slider, the value stops at 0; at -500 it stops at 250.
    QMouseEvent down(QEvent::MouseMove, QPointF(30, 700), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &down);
    QCOMPARE(slider.value(), 0);
    QCOMPARE(slider.text(), QStringLiteral("-\u221e"));
    QMouseEvent up(QEvent::MouseMove, QPointF(30, -500), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&slider, &up);
    QCOMPARE(slider.value(), 250);
    QCOMPARE(slider.text(), QStringLiteral("+10.0"));
    QVERIFY(!slider.grab().isNull());
}

void TestWidgets::styleImages_data()
{
    QTest::addColumn<QString>("name");
    // The names must match the resources to the letter, including the space before the extension
    // in one of them.
    for (const char* name : {"up.png", "down.png", "STGEQ_Fader_H.png", "STGEQ_Fader_Red.png", "Fader.png",
                             "Fader_hover .png", "arrow_sans_down.png", "arrow_sans_down_black.png",
                             "arrow_sans_up_black.png"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWidgets::styleImages()
{
    QFETCH(QString, name);
    const QImage img(QStringLiteral(":/new/prefix1/image/") + name);
    // A null image means the resource is missing or cannot be decoded. A style sheet would skip it
    // without an error, so it is checked here.
    QVERIFY(!img.isNull());
    QVERIFY(img.hasAlphaChannel());
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
