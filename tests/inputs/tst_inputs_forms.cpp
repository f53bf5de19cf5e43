// The three input forms as built, before any channel is loaded: object names,
// ranges, steps, sizes and placeholders that the editors and the workspace rely on.
#include "digitalview.h"
#include "inputview.h"
#include "stereoview.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "ddoublespinbox.h"

namespace {
std::unique_ptr<QWidget> makePage(const QString& name, Chartview* chart)
{
    if (name == QLatin1String("InputView"))
        return std::make_unique<InputView>(chart);
    if (name == QLatin1String("StereoView"))
        return std::make_unique<StereoView>(chart);
    return std::make_unique<DigitalView>(chart);
}
} // namespace

class TestInputForms : public QObject
{
    Q_OBJECT

private slots:
    void asBuilt_data();
    void asBuilt();
    void slotsConnectedByName_data();
    void slotsConnectedByName();
};

void TestInputForms::asBuilt_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    auto row = [](const char* page, const char* object, const char* property, const QVariant& v) {
        QTest::addRow("%s %s %s", page, object, property) << QString::fromLatin1(page) << QString::fromLatin1(object)
                                                         << QByteArray(property) << v;
    };
    for (const char* page : {"InputView", "StereoView", "DigitalView"}) {
        row(page, "horizontalSlider_Pan", "value", 50);
        row(page, "horizontalSlider_Pan_AUX2", "maximum", 200);
        row(page, "horizontalSlider_DB3", "value", 50);
        row(page, "horizontalSlider_DB3", "maximum", 240);
        row(page, "horizontalSlider_DB3", "orientation", int(Qt::Vertical));
        row(page, "horizontalSlider_HCut", "maximum", 1000);
        row(page, "horizontalSlider_LCut", "pageStep", 10);
        row(page, "horizontalSlider_Start_time", "singleStep", 0);
        row(page, "horizontalSlider_Start_time", "pageStep", 1);
        row(page, "horizontalSlider_Limiter", "maximum", 56);
        row(page, "horizontalSlider_ratio", "maximum", 100);
        row(page, "horizontalSlider_AUX56_VOL_SEND", "maximum", 250);
        row(page, "doubleSpinBox_Q5", "value", 0.3);
        row(page, "doubleSpinBox_Q5", "maximum", 15.0);
        row(page, "doubleSpinBox_Q5", "decimals", 1);
        row(page, "lineEdit_EQ_DB1", "maxLength", 5);
        row(page, "lineEdit_EQ_Freq1", "text", QString());
        row(page, "label_LCut", "text", QStringLiteral("100Hz"));
        row(page, "label_PAN", "text", QStringLiteral("L = R"));
        row(page, "frame_EQ1", "minimumSize", QSize(98, 250));
        row(page, "frame_limiter", "maximumWidth", 272);
        row(page, "toolButton_ls5", "text", QStringLiteral("HS"));
    }
    row("InputView", "horizontalSlider_LCut", "value", 20);
    row("StereoView", "horizontalSlider_LCut", "value", 0);
    row("DigitalView", "horizontalSlider_LCut", "value", 0);
    row("InputView", "horizontalSlider_Gain", "maximum", 63);
    row("InputView", "horizontalSlider_Delay", "maximum", 100);
    row("InputView", "horizontalSlider_Feedback", "maximum", 5);
    row("InputView", "horizontalSlider_Limiter_Gate", "maximum", 32);
    row("InputView", "horizontalSlider_Start_time_Gate", "singleStep", 0);
    row("InputView", "toolButton_Link", "text", QStringLiteral("CH0 < - > CH0 Linked"));
    row("InputView", "toolButton_Link", "minimumSize", QSize(170, 30));
    row("InputView", "frame_CH", "maximumWidth", 460);
    row("InputView", "frame_send", "maximumWidth", 600);
    row("InputView", "frame_EQ", "maximumWidth", 858);
    row("InputView", "label_26", "text", QStringLiteral("5"));
    row("InputView", "pushButton_setting", "enabled", false);
    row("InputView", "pushButton_send", "text", QStringLiteral("音量发送"));
    row("StereoView", "pushButton_send", "text", QStringLiteral("信号发送"));
    row("StereoView", "frame_CH", "minimumWidth", 230);
    row("StereoView", "frame_send", "maximumWidth", 280);
    row("StereoView", "label_31", "text", QStringLiteral("5"));
    row("StereoView", "label_Start_time", "text", QStringLiteral("100Hz"));
    row("DigitalView", "label_22", "text", QStringLiteral("5"));
    row("DigitalView", "frame_EQ", "minimumWidth", 858);
    row("DigitalView", "frame_send", "maximumWidth", 280);
    row("DigitalView", "pushButton_EQ", "enabled", false);
    row("DigitalView", "label_T_PAN", "maximumHeight", 15);
    row("DigitalView", "horizontalSlider_Pan", "maximumWidth", 208);
}

void TestInputForms::asBuilt()
{
    QFETCH(QString, page);
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    Chartview chart;
    std::unique_ptr<QWidget> w = makePage(page, &chart);
    QCOMPARE(w->objectName(), page);
    QCOMPARE(w->windowTitle(), QStringLiteral("Form"));
    QObject* o = w->findChild<QObject*>(object);
    QVERIFY2(o, qPrintable(object));
    const QVariant actual = o->property(property.constData());
    if (expected.type() == QVariant::Int && actual.canConvert<int>())
        QCOMPARE(actual.toInt(), expected.toInt());
    else
        QCOMPARE(actual, expected);
}

void TestInputForms::slotsConnectedByName_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("input") << "InputView";
    QTest::newRow("stereo") << "StereoView";
    QTest::newRow("digital") << "DigitalView";
}

// Every slot named after a widget has that widget, so the connection by name holds.
void TestInputForms::slotsConnectedByName()
{
    QFETCH(QString, page);
    Chartview chart;
    std::unique_ptr<QWidget> w = makePage(page, &chart);
    const QMetaObject* mo = w->metaObject();
    int named = 0;
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QString sig = QString::fromLatin1(mo->method(i).methodSignature());
        if (!sig.startsWith(QLatin1String("on_")))
            continue;
        const int cut = sig.lastIndexOf(QLatin1Char('_'), sig.indexOf(QLatin1Char('(')));
        const QString object = sig.mid(3, cut - 3);
        QVERIFY2(w->findChild<QObject*>(object), qPrintable(sig));
        ++named;
    }
    QVERIFY(named >= 30);
    QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("comboBox_L"))->count(), 7);
    QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("comboBox_L"))->itemText(6), QStringLiteral("Lnkwtz-24dB"));
}

QTEST_MAIN(TestInputForms)
#include "tst_inputs_forms.moc"
