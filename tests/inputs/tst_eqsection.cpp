// The shared EQ section on a bare page of its widgets, with 5 bands over an
// input record and 12 bands over an output record.
#include "eqsection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <cmath>
#include <memory>

#include "alldata.h"
#include "ddoublespinbox.h"
#include "dslider.h"
#include "editorfixture.h"

namespace {

// Counts, while it lives, the texts set on one line edit (each setText resets
// its input context) and the chart's shows of one point.
class ViewCounter
{
public:
    ViewCounter(const QLineEdit* edit, int point)
    {
        self = this;
        this->point = point;
        for (QObject* o : edit->children())
            if (qstrcmp(o->metaObject()->className(), "QWidgetLineControl") == 0)
                texted.reset(new QSignalSpy(o, SIGNAL(resetInputContext())));
        QLoggingCategory::setFilterRules(QStringLiteral("orvek.chart.shows.debug=true"));
        previousLog = qInstallMessageHandler(&logged);
    }
    ~ViewCounter()
    {
        qInstallMessageHandler(previousLog);
        QLoggingCategory::setFilterRules(QString());
        self = nullptr;
    }
    bool watchesTexts() const { return texted && texted->isValid(); }
    int texts() const { return texted ? texted->count() : -1; }
    int shows = 0;

private:
    static void logged(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (self && context.category && QLatin1String(context.category) == QLatin1String("orvek.chart.shows")) {
            if (text == QStringLiteral("point %1").arg(self->point))
                ++self->shows;
            return;
        }
        if (self && self->previousLog)
            self->previousLog(type, context, text);
    }
    static ViewCounter* self;
    std::unique_ptr<QSignalSpy> texted;
    int point = -1;
    QtMessageHandler previousLog = nullptr;
};
ViewCounter* ViewCounter::self = nullptr;

} // namespace

class ProbeBase : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    EqSection* eq = nullptr;
public slots:
    void setSynchronized(int code, int, int) { if (code == 4) eq->refreshCutFreq(0); }
signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
};

namespace {

// The smallest editor around an EQ section: the widgets by their form names.
template <int Bands, class GainSlider = DSlider>
class ProbePage : public ProbeBase
{
public:
    ProbePage(Chartview* chart, QWidget* parent) : ProbeBase(parent)
    {
        auto* row = new QHBoxLayout(this);
        for (int n = 1; n <= Bands; ++n) {
            auto* s = new GainSlider(this);
            s->setObjectName(QStringLiteral("horizontalSlider_DB%1").arg(n));
            s->setRange(0, 240);
            s->setFocusPolicy(Qt::WheelFocus);
            row->addWidget(s);
            add<QLineEdit>(QStringLiteral("lineEdit_EQ_DB%1").arg(n), row);
            add<QLineEdit>(QStringLiteral("lineEdit_EQ_Freq%1").arg(n), row);
            auto* q = add<DDoubleSpinBox>(QStringLiteral("doubleSpinBox_Q%1").arg(n), row);
            q->setDecimals(1);
            q->setRange(0.3, 15.0);
            q->setSingleStep(0.1);
        }
        for (const char* name : {"horizontalSlider_LCut", "horizontalSlider_HCut"}) {
            auto* s = add<DSlider>(QLatin1String(name), row);
            s->setOrientation(Qt::Horizontal);
            s->setRange(0, 1000);
            s->setPageStep(10);
            s->setFocusPolicy(Qt::WheelFocus);
        }
        add<QLabel>(QStringLiteral("label_LCut"), row);
        add<QLabel>(QStringLiteral("label_HCut"), row);
        for (const char* name : {"comboBox_L", "comboBox_H"}) {
            auto* c = add<QComboBox>(QLatin1String(name), row);
            for (int i = 0; i < 7; ++i)
                c->addItem(QString::number(i));
        }
        add<QToolButton>(QStringLiteral("toolButton_eq_sw"), row);
        if (Bands == 5)
            for (const char* name : {"toolButton_ls1", "toolButton_pass1", "toolButton_ls5", "toolButton_pass5"})
                add<QToolButton>(QLatin1String(name), row);
        eq = new EqSection(chart, EqWidgets::find(this, Bands), &ready, this);
        eq->setSender([this](int type, int index) {
            const QByteArray frame = AllData::buildCommand(type, channel, index, -1);
            emit CommunicationWrite(AllData::getCheck(), frame);
        });
        eq->installFocusFilter(this);
        for (int b = 0; b < Bands; ++b)
            connect(eq->widgets().gainSliders[b], &QSlider::valueChanged, this,
                    [this, b](int v) { eq->gainSliderMoved(b, v); });
        connect(eq->widgets().lowCutSlider, &QSlider::valueChanged, this,
                [this](int v) { eq->cutSliderMoved(0, v); });
    }

    void loadChannel(int ch)
    {
        ready = false;
        channel = ch;
        if (ch < AllData::FirstFx)
            eq->setRecord(EqRecord::of(AllData::inputData[ch]));
        else
            eq->setRecord(EqRecord::of(AllData::outputData[ch - AllData::FirstOutput]));
        eq->load();
        eq->finishLoad();
        ready = true;
    }
    void refreshEq() { eq->refreshBands(); }
    void selectBand(int band) { eq->selectBand(band); }
    void applyChartValue(GEQ_Param p) { eq->applyChartValue(p); }
    void syncCutSliders() { eq->syncCutSliders(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        eq->focusEvent(watched, event);
        return false;
    }

    bool ready = false;
    int channel = -100;

private:
    template <class W> W* add(const QString& name, QHBoxLayout* row)
    {
        auto* w = new W(this);
        w->setObjectName(name);
        row->addWidget(w);
        return w;
    }
};

} // namespace

using InputProbe = EditorFixture<ProbePage<5>>;
using OutputProbe = EditorFixture<ProbePage<12>>;
// Gain sliders with no watcher of their own before the page's slots.
using PlainSliderProbe = EditorFixture<ProbePage<5, QSlider>>;

class TestEqSection : public QObject
{
    Q_OBJECT

private slots:
    void loadShowsRecordWithoutFrames();
    void widgetEditsSendTheBand_data();
    void widgetEditsSendTheBand();
    void chartBandDragRoundsQ();
    void plainGainSliderFramesCarryEachStep();
    void cutSliderStepSurvivesRefresh();
    void twelveBandsReachTheLastBand();
    void stepReachesEachViewOnce_data();
    void stepReachesEachViewOnce();
};

void TestEqSection::loadShowsRecordWithoutFrames()
{
    InputProbe f;
    InputChannelData& r = AllData::inputData[3];
    r.eqGain[1] = 150;
    r.eqFreq[1] = 250;
    r.eqQ[1] = 25;
    r.hpfFreq = 80;
    r.hpfType = 2;
    r.eqSwitch = 0;
    f.show(3);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB2")->text(), QStringLiteral("3.0"));
    QCOMPARE(f.widget<QSlider>("horizontalSlider_DB2")->value(), 150);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_Freq2")->text(), QStringLiteral("250"));
    QCOMPARE(f.widget<DDoubleSpinBox>("doubleSpinBox_Q2")->value(), 2.5);
    QCOMPARE(f.widget<QLabel>("label_LCut")->text(), QStringLiteral("80Hz"));
    QCOMPARE(f.widget<QComboBox>("comboBox_L")->currentIndex(), 2);
    QCOMPARE(f.widget<QSlider>("horizontalSlider_LCut")->value(), f.chart->cutFreqToSliderPos(0));
    QCOMPARE(f.chart->eqData().freq[1], 250.0f);
    QCOMPARE(f.chart->eqData().bandCount, 5);
    QCOMPARE(f.chart->eqData().lowCutType, 2);
    QCOMPARE(Chartview::selectedPoint(), int(Chartview::NoPoint));
    f.editor->refreshEq();
    f.editor->syncCutSliders();
    QVERIFY(f.payloads().isEmpty());
}

void TestEqSection::widgetEditsSendTheBand_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("payload");
    // Defaults of band 3 on channel 3: gain 120, Q 10 (x10), frequency from the defaults.
    const int f3 = AllData::inputData[3].eqFreq[2];
    QTest::newRow("gain clamps high") << "lineEdit_EQ_DB3" << "15"
        << InputProbe::bytes({0x09, 3, 2, 240, 0, f3 >> 8, f3});
    QTest::newRow("gain clamps low") << "lineEdit_EQ_DB3" << "-30"
        << InputProbe::bytes({0x09, 3, 2, 0, 0, f3 >> 8, f3});
    QTest::newRow("freq below 20") << "lineEdit_EQ_Freq3" << "5"
        << InputProbe::bytes({0x09, 3, 2, 120, 0, 0, 20});
    QTest::newRow("freq above 20000") << "lineEdit_EQ_Freq3" << "30000"
        << InputProbe::bytes({0x09, 3, 2, 120, 0, 20000 >> 8, 20000 & 0xFF});
}

void TestEqSection::widgetEditsSendTheBand()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QByteArray, payload);
    InputProbe f;
    f.show(3);
    payload[4] = char(AllData::inputData[3].eqQ[2]);
    QLineEdit* e = f.editor->template findChild<QLineEdit*>(edit);
    e->setText(text);
    const int band = 2;
    if (edit.startsWith(QLatin1String("lineEdit_EQ_DB")))
        f.editor->eq->gainEdited(band);
    else
        f.editor->eq->freqEdited(band);
    // A gain edit also moves the slider, without a second frame.
    QCOMPARE(f.payloads(), QList<QByteArray>{payload});
    QCOMPARE(Chartview::selectedPoint(), band);
}

void TestEqSection::chartBandDragRoundsQ()
{
    InputProbe f;
    f.show(3);
    GEQ_Param p;
    p.index = 1;
    p.freq = 400;
    p.gain = 2.0f;
    p.q = 0.7f; // held as 0.6999...
    f.editor->applyChartValue(p);
    QCOMPARE(AllData::inputData[3].eqQ[1], 7);
    QCOMPARE(AllData::inputData[3].eqGain[1], 140);
    const QList<QByteArray> sent = f.payloads();
    QCOMPARE(sent.size(), 3);
    for (const QByteArray& s : sent)
        QCOMPARE(s, InputProbe::bytes({0x09, 3, 1, 140, 7, 400 >> 8, 400 & 0xFF}));
    QCOMPARE(f.widget<QSlider>("horizontalSlider_DB2")->value(), 140);
}

void TestEqSection::plainGainSliderFramesCarryEachStep()
{
    PlainSliderProbe f;
    f.show(3);
    const InputChannelData& r = AllData::inputData[3];
    QSlider* s = f.widget<QSlider>("horizontalSlider_DB2");
    QCOMPARE(s->value(), 120);
    QTest::keyClick(s, Qt::Key_Up);
    QTest::keyClick(s, Qt::Key_Up);
    const int q = r.eqQ[1];
    const int hz = r.eqFreq[1];
    QCOMPARE(f.payloads(), (QList<QByteArray>{PlainSliderProbe::bytes({0x09, 3, 1, 121, q, hz >> 8, hz}),
                                              PlainSliderProbe::bytes({0x09, 3, 1, 122, q, hz >> 8, hz})}));
}

// A position whose frequency maps back one step lower must survive the echo.
void TestEqSection::cutSliderStepSurvivesRefresh()
{
    InputProbe f;
    f.show(3);
    f.chart->setSelectedPoint(Chartview::LowCutPoint);
    const int saved = AllData::inputData[3].hpfFreq;
    int stall = -1;
    for (int pos = 300; pos < 1000 && stall < 0; ++pos) {
        f.chart->setCutFreqFromSliderPos(0, pos);
        if (f.chart->cutFreqToSliderPos(0) == pos - 1 && f.chart->cutFreqAtSliderPos(0, pos) == f.chart->setCutFreqFromSliderPos(0, pos))
            stall = pos;
    }
    f.chart->setCutFreq(0, saved);
    QVERIFY(stall > 0);
    QSlider* s = f.widget<QSlider>("horizontalSlider_LCut");
    s->setValue(stall);
    const int hz = AllData::inputData[3].hpfFreq;
    QCOMPARE(f.payloads().size(), 1);
    f.echo(4, 3);
    QCOMPARE(s->value(), stall);
    f.editor->syncCutSliders();
    QCOMPARE(s->value(), stall);
    for (int k = 1; k <= 5; ++k) { // key steps between echoes keep moving
        s->setValue(stall + k);
        f.echo(4, 3);
        QCOMPARE(s->value(), stall + k);
    }
    QVERIFY(AllData::inputData[3].hpfFreq > hz);
}

void TestEqSection::twelveBandsReachTheLastBand()
{
    OutputProbe f;
    OutputChannelData& r = AllData::outputData[0];
    r.eqGain[11] = 100;
    f.show(17);
    QCOMPARE(f.chart->eqData().bandCount, 12);
    QCOMPARE(f.widget<QLineEdit>("lineEdit_EQ_DB12")->text(), QStringLiteral("-2.0"));
    f.widget<QSlider>("horizontalSlider_DB12")->setValue(130);
    QCOMPARE(r.eqGain[11], 130);
    QCOMPARE(f.payloads(), QList<QByteArray>{OutputProbe::bytes({0x09, 17, 11, 130, r.eqQ[11], r.eqFreq[11] >> 8, r.eqFreq[11]})});
    f.editor->selectBand(11);
    QCOMPARE(Chartview::selectedPoint(), 11);
}

// One operator's step of a band's gain: the band's gain edit takes one text,
// and the chart shows the band once, or not at all when the step is its own.
void TestEqSection::stepReachesEachViewOnce_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("chartShows");
    QTest::newRow("slider key up") << "up" << 121 << 1;
    QTest::newRow("slider page down") << "page down" << 110 << 1;
    QTest::newRow("slider wheel notch") << "wheel" << 121 << 1;
    QTest::newRow("chart marker dragged up") << "drag" << 0 << 0;
}

void TestEqSection::stepReachesEachViewOnce()
{
    QFETCH(QString, step);
    QFETCH(int, gain);
    QFETCH(int, chartShows);
    InputProbe f;
    f.show(3);
    QSlider* slider = f.widget<QSlider>("horizontalSlider_DB2");
    QLineEdit* edit = f.widget<QLineEdit>("lineEdit_EQ_DB2");
    slider->setFocus();
    QApplication::processEvents();
    const QPoint marker(qRound(f.chart->freqToX(int(f.chart->eqData().freq[1]))), qRound(f.chart->levelToY(0)));
    const auto mouse = [&f](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(f.chart->mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(f.chart, &e);
    };
    if (step == QLatin1String("drag"))
        mouse(QEvent::MouseButtonPress, marker, Qt::LeftButton, Qt::LeftButton);
    {
        ViewCounter views(edit, 1);
        if (step == QLatin1String("up")) {
            QTest::keyClick(slider, Qt::Key_Up);
        } else if (step == QLatin1String("page down")) {
            QTest::keyClick(slider, Qt::Key_PageDown);
        } else if (step == QLatin1String("wheel")) {
            QWheelEvent wheel(QPointF(5, 5), QPointF(slider->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(slider, &wheel);
        } else {
            mouse(QEvent::MouseMove, marker - QPoint(0, 30), Qt::NoButton, Qt::LeftButton);
        }
        QVERIFY(views.watchesTexts());
        // Texts set on the edit, then the chart's shows of the band.
        QCOMPARE((QList<int>{views.texts(), views.shows}), (QList<int>{1, chartShows}));
    }
    if (step == QLatin1String("drag")) {
        mouse(QEvent::MouseButtonRelease, marker - QPoint(0, 30), Qt::LeftButton, Qt::NoButton);
        gain = AllData::dbToRaw(f.chart->eqData().gain[1]);
        QVERIFY(gain > 150);
        QCOMPARE(f.payloads().size(), 3); // the chart's three frames of a band
    } else {
        QCOMPARE(f.payloads().size(), 1);
    }
    QCOMPARE(AllData::inputData[3].eqGain[1], gain);
    QCOMPARE(edit->text(), QString::number(AllData::rawToDb(gain), 'f', 1));
    QCOMPARE(slider->value(), gain);
    QVERIFY(std::fabs(f.chart->eqData().gain[1] - AllData::rawToDb(gain)) < 0.051); // a drag's own value
}

QTEST_MAIN(TestEqSection)
#include "tst_eqsection.moc"

