// The AUX output form, the main output form and the feedback suppressor form as
// built, before any channel is loaded: object names and classes, ranges, steps,
// sizes, items, captions and looks that the pages rely on, and the slots the
// pages get connected by name.
#include "m_feedbackdialog.h"
#include "mainoutputview.h"
#include "outputview.h"
#include "ui_m_feedbackdialog.h"
#include "ui_mainoutputview.h"
#include "ui_outputview.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// One form built on a bare host, so the page code changes nothing in it.
struct BuiltForm {
    // Owns the form: the widgets that setupUi creates below it are deleted with it.
    std::unique_ptr<QWidget> host;
    // Holds the form class without naming its type, so that three different classes fit in one
    // struct. The shared pointer remembers the right destructor although it points to void.
    std::shared_ptr<void> ui;
};

// Ui is the generated form class and Host the plain widget it is set up on. The host stands in for
// the real page, whose constructor would already alter texts, ranges and values.
template <class Ui, class Host>
BuiltForm buildWith()
{
    BuiltForm f;
    auto ui = std::make_shared<Ui>();
    auto* host = new Host;
    f.host.reset(host);
    ui->setupUi(host);
    f.ui = ui;
    return f;
}

// Turns a form name from a data row into a built form. Any name other than the two output pages
// gives the feedback form.
BuiltForm build(const QString& form)
{
    if (form == QLatin1String("OutputView"))
        return buildWith<Ui_OutputView, QWidget>();
    if (form == QLatin1String("MainOutputView"))
        return buildWith<Ui_MainOutputView, QWidget>();
    // This host is a QDialog because the form's own style sheet addresses
    // QDialog#M_FeedBackDialog.
    return buildWith<Ui_M_FeedBackDialog, QDialog>();
}

// Writes the margins in the order left, top, right, bottom, so "2,2,0,2" has no margin on the
// right. As a string they fit in a row's expected value and read well in a failure message.
QString margins(const QMargins& m)
{
    return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

// A property, or one of a few derived values that QObject properties do not give directly.
QVariant read(QObject* o, const QByteArray& name)
{
    // Null for a layout, so the widget branches are passed over and the layout branch further down
    // is reached.
    auto* w = qobject_cast<QWidget*>(o);
    if (name == "pointSize" && w)
        return w->font().pointSize();
    if (name == "bold" && w)
        return w->font().bold();
    if (name == "family" && w)
        return w->font().family();
    // Given as a plain int, the form in which the rows state the expected alignment. An object
    // that is neither a label nor a line edit goes on to the general property lookup.
    if (name == "alignment") {
        if (auto* l = qobject_cast<QLabel*>(o))
            return int(l->alignment());
        if (auto* e = qobject_cast<QLineEdit*>(o))
            return int(e->alignment());
    }
    // The parent widget's name, not a layout's: a widget placed in a layout is a child of the
    // widget that carries the layout.
    if (name == "parent" && w && w->parentWidget())
        return w->parentWidget()->objectName();
    if (name == "hPolicy" && w)
        return int(w->sizePolicy().horizontalPolicy());
    if (name == "vPolicy" && w)
        return int(w->sizePolicy().verticalPolicy());
    // Layouts are QObjects but not widgets, so they get a branch of their own for spacing and
    // margins.
    if (auto* l = qobject_cast<QLayout*>(o)) {
        if (name == "spacing")
            return l->spacing();
        if (name == "margins")
            return margins(l->contentsMargins());
    }
    // An unknown property name gives an invalid QVariant, which properties() reports before it
    // compares anything.
    return o->property(name.constData());
}

// Applied to both sides of a comparison, so "border:1px solid gray" is looked up as
// "border:1pxsolidgray" and the spacing inside a declaration does not matter either.
QString squeeze(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// In index order and compared letter for letter with both filter boxes of both output pages.
// Bypass comes first and is what index 0 selects.
const QStringList kCutTypes = { "Bypass", "Bworth-12dB", "Bessel-12dB", "Lnkwtz-12dB",
                                "Bwoth-24dB", "Bessel-24dB", "Lnkwtz-24dB" };
// The size limit Qt gives a widget that has no maximum set, 2 to the power of 24 minus 1. A row
// expecting it says that the form leaves that direction open.
const int kMax = 16777215;

// Marks every text asked for in one context, plain and without disambiguation or number.
class MarkingTranslator : public QTranslator
{
public:
    // The context is the class name of the form, under which setupUi asks for its texts.
    explicit MarkingTranslator(const QByteArray& context) : context_(context) {}
    // A translator that has loaded no file reports itself as empty; this one makes its texts in
    // code, so it has to say otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        // A null string means that there is no translation, so Qt falls back to the source text. A
        // text asked for in another context, with a disambiguation or with a number therefore
        // stays without its mark. The value -1 is what Qt passes when no number is given.
        if (context_ != context || disambiguation || n != -1)
            return QString();
        // The source stays readable behind the mark: 复制 becomes #复制.
        return QStringLiteral("#") + QString::fromUtf8(source);
    }

private:
    QByteArray context_;
};

} // namespace

// Compares the three forms with tables. Most tests look objects up by name in a form that is built
// once and shared. The two that need a fresh form build their own, and the slot test at the end
// creates the real pages instead.
class OutputsForms : public QObject
{
    Q_OBJECT

private slots:
    // Deletes the cached widgets after the last test, while the application object they depend on
    // still exists.
    void cleanupTestCase() { forms_.clear(); }
    void objects_data();
    void objects();
    void classCounts_data();
    void classCounts();
    void properties_data();
    void properties();
    void comboItems_data();
    void comboItems();
    void looks_data();
    void looks();
    void layoutItems_data();
    void layoutItems();
    void focusOrder_data();
    void focusOrder();
    void textsTranslatedInContext_data();
    void textsTranslatedInContext();
    void feedbackDialogWindow();
    void slotsConnectedByName_data();
    void slotsConnectedByName();

private:
    // The forms are only read, so each is built once.
    QWidget* form(const QString& name)
    {
        auto it = forms_.find(name);
        // Built at the first request. Looking the name up first avoids building a form merely to
        // have it dropped because the key exists.
        if (it == forms_.end())
            it = forms_.emplace(name, build(name)).first;
        // The map keeps ownership, so the pointer is good until cleanupTestCase(). A caller must
        // not change the widget, since later rows read the same one.
        return it->second.host.get();
    }
    // Keyed by form name; the widgets stay at their address, as an entry holds the host by
    // pointer.
    std::map<QString, BuiltForm> forms_;
};

// Lists the named objects of each form with their exact class: first what the two output pages
// share, then what belongs to one of them, then the feedback dialog. classCounts() checks the
// totals, so an object added to a form needs a change in both places.
void OutputsForms::objects_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    // The form and object name make up the row's tag, so a failure reads "OutputView frame_2" and
    // a single row can be run by that tag.
    auto row = [](const char* form, const QString& object, const char* cls) {
        QTest::addRow("%s %s", form, qPrintable(object)) << QString::fromLatin1(form) << object
                                                         << QString::fromLatin1(cls);
    };
    // The number in the name of the label that heads each band. It does not run evenly: band 4 has
    // label_21 and band 5 has label_27.
    const int bandLabels[12] = { 18, 19, 20, 21, 27, 28, 29, 30, 31, 32, 33, 34 };
    // The layout inside each band's frame, by band: band 5 has verticalLayout_9. Number 12 is left
    // out, as verticalLayout_12 is a different layout listed below.
    const int bandLayouts[12] = { 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 24, 25 };
    for (const char* form : { "OutputView", "MainOutputView" }) {
        for (int k = 1; k <= 12; ++k) {
            // Frames are numbered one above their band, so band 1 is in frame_2 and band 12 in
            // frame_13.
            row(form, QStringLiteral("frame_%1").arg(k + 1), "QFrame");
            row(form, QStringLiteral("verticalLayout_%1").arg(bandLayouts[k - 1]), "QVBoxLayout");
            row(form, QStringLiteral("label_%1").arg(bandLabels[k - 1]), "QLabel");
            // The exact class matters here: DSlider and QSlider are told apart, as are the spin
            // boxes and combo boxes with a D in front from Qt's own.
            row(form, QStringLiteral("horizontalSlider_DB%1").arg(k), "DSlider");
            row(form, QStringLiteral("lineEdit_EQ_DB%1").arg(k), "QLineEdit");
            row(form, QStringLiteral("lineEdit_EQ_Freq%1").arg(k), "QLineEdit");
            row(form, QStringLiteral("doubleSpinBox_Q%1").arg(k), "DDoubleSpinBox");
        }
        // The name frame_17 occurs in both pages with different contents: it holds the L and R
        // buttons on the AUX page and the EQ and compressor buttons on the main page.
        for (const char* n : { "frame", "frame_17", "frame_EQ", "frame_limiter" })
            row(form, n, "QFrame");
        for (const char* n : { "toolButton_Phase", "toolButton_eq_sw", "toolButton_comp_sw" })
            row(form, n, "QToolButton");
        for (const char* n : { "pushButton_EQ", "pushButton_comp" })
            row(form, n, "QPushButton");
        for (const char* n : { "horizontalSlider_LCut", "horizontalSlider_HCut", "horizontalSlider_Start_time",
                               "horizontalSlider_release", "horizontalSlider_Limiter", "horizontalSlider_ratio" })
            row(form, n, "DSlider");
        // The delay sliders are plain QSlider objects, unlike the filter and compressor sliders
        // above.
        row(form, "horizontalSlider_Delay_R", "QSlider");
        row(form, "comboBox_L", "DComboBox");
        row(form, "comboBox_H", "DComboBox");
        row(form, "scrollArea", "QScrollArea");
        row(form, "scrollAreaWidgetContents", "QWidget");
        for (const char* n : { "label_T_DELAY_R", "label_Delay_R", "label_T_EQ", "label_T_HPF", "label_LCut",
                               "label_T_LPF", "label_HCut", "label_T_GAIN", "label_T_FREQ", "label_T_Q", "label_T_COMP",
                               "label_T_ATTACK", "label_Start_time", "label_T_RELEASE", "label_release",
                               "label_T_LIMIT", "label_Limiter", "label_T_RATIO", "label_ratio" })
            row(form, n, "QLabel");
        row(form, "verticalLayout", "QVBoxLayout");
        row(form, "horizontalLayout", "QHBoxLayout");
        row(form, "horizontalLayout_2", "QHBoxLayout");
        row(form, "horizontalLayout_24", "QHBoxLayout");
        row(form, "horizontalLayout_5", "QHBoxLayout");
        row(form, "verticalLayout_12", "QVBoxLayout");
        row(form, "verticalLayout_16", "QVBoxLayout");
        row(form, "verticalLayout_17", "QVBoxLayout");
        row(form, "verticalLayout_18", "QVBoxLayout");
        row(form, "verticalLayout_23", "QVBoxLayout");
        row(form, "horizontalLayout_4", "QHBoxLayout");
        row(form, "horizontalLayout_21", "QHBoxLayout");
        row(form, "horizontalLayout_22", "QHBoxLayout");
        row(form, "horizontalLayout_26", "QHBoxLayout");
        row(form, "verticalLayout_30", "QVBoxLayout");
        row(form, "horizontalLayout_28", "QHBoxLayout");
        // The four compressor rows: verticalLayout_19 to 22, and horizontalLayout_13 to 16
        // alongside them.
        for (int g = 0; g < 4; ++g) {
            row(form, QStringLiteral("verticalLayout_%1").arg(19 + g), "QVBoxLayout");
            row(form, QStringLiteral("horizontalLayout_%1").arg(13 + g), "QHBoxLayout");
        }
    }
    // From here on, objects found on the AUX page and not on the main page, apart from
    // verticalLayout_29, a name that both use.
    const char* aux = "OutputView";
    for (const char* n : { "toolButton_Copy", "toolButton_to_L", "toolButton_to_R" })
        row(aux, n, "QToolButton");
    row(aux, "pushButton_setting", "QPushButton");
    for (const char* n : { "frame_18", "frame_19", "frame_CH" })
        row(aux, n, "QFrame");
    row(aux, "horizontalSlider_Delay", "QSlider");
    for (const char* n : { "label_CH", "label_T_DELAY", "label_Delay" })
        row(aux, n, "QLabel");
    row(aux, "horizontalLayout_10", "QHBoxLayout");
    row(aux, "verticalLayout_29", "QVBoxLayout");
    row(aux, "verticalLayout_2", "QVBoxLayout");
    row(aux, "verticalLayout_34", "QVBoxLayout");
    row(aux, "horizontalLayout_30", "QHBoxLayout");

    // The main page has a pan slider and a left delay where the AUX page has a single other delay
    // slider.
    const char* main = "MainOutputView";
    row(main, "horizontalSlider_Pan", "DSlider");
    row(main, "horizontalSlider_Delay_L", "QSlider");
    row(main, "widget", "QWidget");
    for (const char* n : { "label_T_PAN", "label_PAN", "label_T_DELAY_L", "label_Delay_L" })
        row(main, n, "QLabel");
    // The AUX page has a verticalLayout_29 too, but with a spacing of 15 instead of 0, so the two
    // are listed separately.
    for (const char* n : { "verticalLayout_29", "verticalLayout_31", "verticalLayout_32" })
        row(main, n, "QVBoxLayout");
    for (const char* n : { "horizontalLayout_27", "horizontalLayout_29" })
        row(main, n, "QHBoxLayout");

    const char* fb = "M_FeedBackDialog";
    for (int k = 1; k <= 12; ++k)
        row(fb, QStringLiteral("toolButton_CH_%1").arg(k), "QToolButton");
    for (const char* n : { "toolButton_AUX1", "toolButton_AUX2", "toolButton_AUX34", "toolButton_AUX56",
                           "toolButton_MAIN" })
        row(fb, n, "QToolButton");
    // The outer layout of each band's frame, by band: band 1 has horizontalLayout_17 and band 3
    // horizontalLayout_6, which holds the values next to the slider.
    const int columnLayouts[6] = { 17, 5, 6, 20, 21, 22 };
    // Seven switches for six bands; the last is the AUTO button in the header.
    for (int n = 1; n <= 7; ++n)
        row(fb, QStringLiteral("toolButton_SW_%1").arg(n), "QToolButton");
    for (int n = 1; n <= 6; ++n) {
        row(fb, QStringLiteral("frame_EQ%1").arg(n), "QFrame");
        row(fb, QStringLiteral("horizontalLayout_%1").arg(columnLayouts[n - 1]), "QHBoxLayout");
        row(fb, QStringLiteral("verticalLayout_%1").arg(n + 6), "QVBoxLayout");
        // Gives 4 for band 1 and 7 to 11 for bands 2 to 6. The numbers 5 and 6 between them are
        // already taken by the outer layouts of bands 2 and 3.
        row(fb, QStringLiteral("horizontalLayout_%1").arg(n + (n == 1 ? 3 : 5)), "QHBoxLayout");
        row(fb, QStringLiteral("label_EQ_%1").arg(n), "QLabel");
        // Push buttons in spite of their lineEdit names: the operator clicks one to choose what
        // the band slider moves.
        row(fb, QStringLiteral("lineEdit_EQ_DB_%1").arg(n), "QPushButton");
        row(fb, QStringLiteral("lineEdit_EQ_Freq_%1").arg(n), "QPushButton");
        row(fb, QStringLiteral("lineEdit_EQ_Q_%1").arg(n), "QPushButton");
        row(fb, QStringLiteral("horizontalSlider_DB%1").arg(n), "DSlider");
    }
    // The column of captions to the left of the bands, not a band itself.
    row(fb, "frame_EQ1_2", "QFrame");
    for (const char* n : { "label_CH", "label_OUT", "label_FB", "label_T_GAIN", "label_T_FREQ", "label_T_Q" })
        row(fb, n, "QLabel");
    for (const char* n : { "widget_in", "widget_out", "widget_2", "widget", "widget_fb" })
        row(fb, n, "QWidget");
    row(fb, "gridLayout", "QGridLayout");
    row(fb, "gridLayout_6", "QGridLayout");
    for (const char* n : { "verticalLayout", "verticalLayout_2", "verticalLayout_3", "verticalLayout_4",
                           "verticalLayout_5" })
        row(fb, n, "QVBoxLayout");
    row(fb, "horizontalLayout", "QHBoxLayout");
    row(fb, "horizontalLayout_3", "QHBoxLayout");
}

void OutputsForms::objects()
{
    QFETCH(QString, form);
    QFETCH(QString, object);
    QFETCH(QString, className);
    // Searched as a plain QObject, so an object with the right name but the wrong class is found
    // and reported by class. The call needs this-> because QFETCH declares a local variable that
    // is also named form.
    QObject* o = this->form(form)->findChild<QObject*>(object);
    QVERIFY2(o, qPrintable(object));
    // Compares the name of the actual class, so a subclass does not pass for its base.
    QCOMPARE(QString::fromLatin1(o->metaObject()->className()), className);
}

// Each entry is written Class=count and counts exact classes: a QLabel is not counted as a QFrame,
// although it derives from it.
void OutputsForms::classCounts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("counts");
    // The 34 labels are 12 band numbers, 19 captions and readings shared with the main page and 3
    // of its own. The 19 frames are the 12 bands, 4 shared ones and 3 more.
    QTest::newRow("aux") << "OutputView"
                         << QStringList{ "QLabel=34",     "QLineEdit=24",  "QFrame=19",     "DSlider=18",
                                         "DDoubleSpinBox=12", "QToolButton=6", "QPushButton=3", "DComboBox=2",
                                         "QSlider=2",     "QScrollArea=1", "QWidget=1",     "QVBoxLayout=26",
                                         "QHBoxLayout=15" };
    // One label and one DSlider more than the AUX page, because of the pan slider and its
    // captions, and three frames and three tool buttons fewer.
    QTest::newRow("main") << "MainOutputView"
                          << QStringList{ "QLabel=35",      "QLineEdit=24",  "QFrame=16",     "DSlider=19",
                                          "DDoubleSpinBox=12", "QToolButton=3", "QPushButton=2", "DComboBox=2",
                                          "QSlider=2",      "QScrollArea=1", "QWidget=2",     "QVBoxLayout=26",
                                          "QHBoxLayout=15" };
    // The 24 tool buttons are 12 channels, 5 outputs and 7 switches; the 18 push buttons are three
    // values for each of six bands.
    QTest::newRow("feedback") << "M_FeedBackDialog"
                              << QStringList{ "QToolButton=24", "QPushButton=18", "QLabel=12",      "DSlider=6",
                                              "QFrame=7",       "QWidget=5",      "QGridLayout=2",  "QVBoxLayout=11",
                                              "QHBoxLayout=14" };
}

// No widget or layout too many or too few: the toolkit's own inner children carry "qt_" names.
void OutputsForms::classCounts()
{
    QFETCH(QString, form);
    QFETCH(QStringList, counts);
    std::map<QString, int> seen;
    for (QObject* o : this->form(form)->findChildren<QObject*>()) {
        // Objects without a name are left out as well, so just the objects the form itself names
        // are counted.
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")))
            continue;
        ++seen[QString::fromLatin1(o->metaObject()->className())];
    }
    QStringList actual;
    // Takes "QLabel" from "QLabel=34" and puts the real count behind it. A class that does not
    // occur at all is entered with 0 and shows as such in the failure.
    for (const QString& c : counts)
        actual << QStringLiteral("%1=%2").arg(c.section('=', 0, 0)).arg(seen[c.section('=', 0, 0)]);
    QCOMPARE(actual, counts);
    // The comparison above cannot see a class missing from the list. Comparing the sums can: the
    // AUX page has 163 named objects, and one more of an unlisted class would make it 164.
    int total = 0;
    for (const QString& c : counts)
        total += c.section('=', 1).toInt();
    int named = 0;
    for (const auto& kv : seen)
        named += kv.second;
    QCOMPARE(named, total);
}

// States single property values as the forms set them. For repeated parts such as the bands it
// takes samples, often the first and the last. A property name is either a real one or one of the
// extra names that read() knows.
void OutputsForms::properties_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    // The type of the expected value decides how properties() compares it, so enum values are
    // passed as int and texts as QString.
    auto row = [](const char* form, const QString& object, const char* property, const QVariant& v) {
        QTest::addRow("%s %s %s", form, qPrintable(object), property)
            << QString::fromLatin1(form) << object << QByteArray(property) << v;
    };
    // Converted here because a property of an enum or flag type comes back with its own type and
    // is compared by number.
    const int centre = int(Qt::AlignCenter);
    const int wheel = int(Qt::WheelFocus);
    const int strong = int(Qt::StrongFocus);
    const int preferred = int(QSizePolicy::Preferred);

    for (const char* form : { "OutputView", "MainOutputView" }) {
        // The object name equal to the form name stands for the host widget itself.
        row(form, form, "windowTitle", QStringLiteral("Form"));
        row(form, form, "minimumSize", QSize(769, 0));
        // Open in both directions, while the minimum fixes just the width, at 769.
        row(form, form, "maximumSize", QSize(kMax, kMax));
        row(form, "toolButton_Phase", "minimumSize", QSize(60, 30));
        row(form, "toolButton_Phase", "maximumSize", QSize(60, 30));
        row(form, "toolButton_Phase", "text", QStringLiteral("正相"));
        row(form, "toolButton_eq_sw", "maximumSize", QSize(50, 30));
        row(form, "toolButton_eq_sw", "text", QStringLiteral("开"));
        row(form, "toolButton_comp_sw", "minimumSize", QSize(50, 30));
        row(form, "toolButton_comp_sw", "text", QStringLiteral("开"));
        row(form, "toolButton_comp_sw", "checkable", false);
        row(form, "pushButton_EQ", "text", QStringLiteral("均衡器"));
        row(form, "pushButton_EQ", "vPolicy", preferred);
        row(form, "pushButton_comp", "text", QStringLiteral("压限器"));
        row(form, "pushButton_comp", "hPolicy", preferred);
        // Minimum and maximum height are both 36 and the width is open, so the header keeps its
        // height on a page of any width.
        row(form, "frame", "minimumSize", QSize(0, 36));
        row(form, "frame", "maximumSize", QSize(kMax, 36));
        // With minimum and maximum width equal, the panel stays 1200 wide; the scroll area has to
        // take up the difference on a narrower window.
        row(form, "frame_EQ", "minimumWidth", 1200);
        row(form, "frame_EQ", "maximumSize", QSize(1200, kMax));
        row(form, "frame_limiter", "minimumWidth", 272);
        row(form, "frame_limiter", "maximumSize", QSize(272, kMax));
        row(form, "frame_limiter", "frameShape", int(QFrame::NoFrame));
        // The minimum is sampled on the frame of band 6 and the maximum on that of band 12; both
        // say that a band is 60 by 260.
        row(form, "frame_7", "minimumSize", QSize(60, 260));
        row(form, "frame_13", "maximumSize", QSize(60, 260));
        row(form, "frame_13", "frameShape", int(QFrame::StyledPanel));
        row(form, "frame_13", "frameShadow", int(QFrame::Raised));
        row(form, "verticalLayout_25", "margins", QStringLiteral("4,4,4,4"));
        // Lets the scroll area size its contents, within the fixed widths of the panels inside.
        row(form, "scrollArea", "widgetResizable", true);
        row(form, "comboBox_L", "minimumSize", QSize(110, 20));
        row(form, "comboBox_H", "maximumSize", QSize(110, 20));
        row(form, "comboBox_H", "pointSize", 10);
        row(form, "comboBox_L", "focusPolicy", strong);
        // Index 0 is Bypass, so a freshly built page shows no filter selected.
        row(form, "comboBox_L", "currentIndex", 0);
        // Both filter sliders run over 1000 positions, not over a frequency, and start at the left
        // end.
        for (const char* cut : { "horizontalSlider_LCut", "horizontalSlider_HCut" }) {
            row(form, cut, "minimumSize", QSize(225, 20));
            row(form, cut, "maximumSize", QSize(225, 20));
            row(form, cut, "maximum", 1000);
            row(form, cut, "singleStep", 1);
            row(form, cut, "pageStep", 10);
            row(form, cut, "value", 0);
            row(form, cut, "orientation", int(Qt::Horizontal));
            row(form, cut, "focusPolicy", wheel);
        }
        // Checked on the first and last band. The range of 240 is the output pages' own; the start
        // value of 50 is what the form sets before a channel is loaded.
        for (const char* db : { "horizontalSlider_DB1", "horizontalSlider_DB12" }) {
            row(form, db, "minimumSize", QSize(0, 150));
            row(form, db, "maximumSize", QSize(100, 150));
            row(form, db, "minimum", 0);
            row(form, db, "maximum", 240);
            row(form, db, "value", 50);
            row(form, db, "orientation", int(Qt::Vertical));
            row(form, db, "focusPolicy", wheel);
        }
        // The gain and frequency fields start with their band number as text, so band 7 shows 7 in
        // both. Just the gain field limits its length, to 5 characters; 32767 is Qt's default.
        for (int k : { 1, 7, 12 }) {
            const QString n = QString::number(k);
            row(form, "lineEdit_EQ_DB" + n, "minimumSize", QSize(50, 20));
            row(form, "lineEdit_EQ_DB" + n, "maxLength", 5);
            row(form, "lineEdit_EQ_DB" + n, "text", n);
            row(form, "lineEdit_EQ_DB" + n, "alignment", centre);
            row(form, "lineEdit_EQ_Freq" + n, "maximumSize", QSize(50, 20));
            row(form, "lineEdit_EQ_Freq" + n, "maxLength", 32767);
            row(form, "lineEdit_EQ_Freq" + n, "text", n);
            row(form, "lineEdit_EQ_Freq" + n, "alignment", centre);
            row(form, "doubleSpinBox_Q" + n, "minimumSize", QSize(50, 0));
            row(form, "doubleSpinBox_Q" + n, "maximumSize", QSize(50, kMax));
            row(form, "doubleSpinBox_Q" + n, "sizeIncrement", QSize(60, 20));
            row(form, "doubleSpinBox_Q" + n, "baseSize", QSize(60, 20));
            row(form, "doubleSpinBox_Q" + n, "decimals", 1);
            row(form, "doubleSpinBox_Q" + n, "minimum", 0.3);
            row(form, "doubleSpinBox_Q" + n, "maximum", 15.0);
            row(form, "doubleSpinBox_Q" + n, "singleStep", 0.1);
            // A spin box cannot hold less than its minimum, so it starts at 0.3 and not at 0.
            row(form, "doubleSpinBox_Q" + n, "value", 0.3);
            row(form, "doubleSpinBox_Q" + n, "focusPolicy", strong);
        }
        // Ties the uneven label numbers to their bands: 18 is band 1, 27 is band 5 and 34 is band
        // 12.
        row(form, "label_18", "text", QStringLiteral("1"));
        row(form, "label_27", "text", QStringLiteral("5"));
        row(form, "label_34", "text", QStringLiteral("12"));
        row(form, "label_34", "minimumSize", QSize(30, 20));
        row(form, "label_34", "maximumSize", QSize(100, 20));
        row(form, "label_34", "alignment", centre);
        row(form, "label_T_EQ", "text", QStringLiteral("均衡器"));
        row(form, "label_T_EQ", "minimumSize", QSize(80, 30));
        row(form, "label_T_EQ", "maximumSize", QSize(40, 30));
        row(form, "label_T_EQ", "pointSize", 11);
        row(form, "label_T_EQ", "bold", true);
        row(form, "label_T_HPF", "text", QStringLiteral("高通："));
        row(form, "label_T_HPF", "maximumSize", QSize(40, 20));
        row(form, "label_T_LPF", "text", QStringLiteral("低通："));
        // Start texts, replaced once values are shown; the ratio label further down carries the
        // same 100Hz.
        row(form, "label_LCut", "text", QStringLiteral("100Hz"));
        row(form, "label_HCut", "text", QStringLiteral("100Hz"));
        row(form, "label_T_GAIN", "text", QStringLiteral("增益(dB)："));
        row(form, "label_T_GAIN", "maximumSize", QSize(kMax, 20)); // as wide as its caption needs
        row(form, "label_T_FREQ", "text", QStringLiteral("频率(Hz)："));
        row(form, "label_T_Q", "text", QStringLiteral("Q值："));
        row(form, "label_T_Q", "maximumSize", QSize(55, 20));
        row(form, "label_T_COMP", "text", QStringLiteral("压限器"));
        row(form, "label_T_COMP", "minimumSize", QSize(150, 30));
        row(form, "label_T_COMP", "maximumSize", QSize(300, 30));
        // QFont reports the family that was asked for, not the one found on the machine, so this
        // row passes where the font is not installed.
        row(form, "label_T_COMP", "family", QStringLiteral("方正兰亭黑简体"));
        row(form, "label_T_COMP", "bold", true);
        row(form, "label_T_COMP", "alignment", centre);
        row(form, "label_T_ATTACK", "text", QStringLiteral("启动时间："));
        row(form, "label_T_RELEASE", "text", QStringLiteral("释放时间："));
        row(form, "label_T_LIMIT", "text", QStringLiteral("阀值："));
        row(form, "label_T_RATIO", "text", QStringLiteral("比率："));
        row(form, "label_T_RATIO", "maximumSize", QSize(80, 20));
        row(form, "label_ratio", "text", QStringLiteral("100Hz"));
        row(form, "label_Start_time", "maximumSize", QSize(kMax, 20));
        row(form, "horizontalSlider_Start_time", "maximum", 127);
        // Unlike the release slider, which has 1 and 10, this one has a single step of 0 and a
        // page step of 1.
        row(form, "horizontalSlider_Start_time", "singleStep", 0);
        row(form, "horizontalSlider_Start_time", "pageStep", 1);
        row(form, "horizontalSlider_Start_time", "minimumSize", QSize(250, 20));
        row(form, "horizontalSlider_Start_time", "maximumSize", QSize(300, 20));
        row(form, "horizontalSlider_release", "maximum", 127);
        row(form, "horizontalSlider_release", "singleStep", 1);
        row(form, "horizontalSlider_release", "pageStep", 10);
        // Each compressor slider has its own range: 127 for both times, 56 for the limit and 100
        // for the ratio.
        row(form, "horizontalSlider_Limiter", "maximum", 56);
        row(form, "horizontalSlider_ratio", "maximum", 100);
        row(form, "horizontalSlider_ratio", "value", 0);
        row(form, "horizontalSlider_ratio", "focusPolicy", wheel);
        // Starts at 50 of 100, as the other delay sliders do.
        row(form, "horizontalSlider_Delay_R", "maximum", 100);
        row(form, "horizontalSlider_Delay_R", "value", 50);
        row(form, "horizontalSlider_Delay_R", "focusPolicy", wheel);
        row(form, "label_Delay_R", "text", QStringLiteral("R"));
        // These rows name layouts, so read() answers them in its layout branch. No spacing and no
        // margins means that header and body touch each other and the page's edges.
        row(form, "verticalLayout", "spacing", 0);
        row(form, "verticalLayout", "margins", QStringLiteral("0,0,0,0"));
        row(form, "horizontalLayout_2", "spacing", 20);
        row(form, "horizontalLayout_2", "margins", QStringLiteral("10,0,10,0"));
        row(form, "horizontalLayout_24", "spacing", 2);
        row(form, "horizontalLayout_24", "margins", QStringLiteral("2,2,2,2"));
        row(form, "horizontalLayout_5", "spacing", 10);
        row(form, "horizontalLayout_5", "margins", QStringLiteral("5,5,5,5"));
        row(form, "verticalLayout_12", "spacing", 6);
        row(form, "verticalLayout_16", "spacing", 1);
        row(form, "verticalLayout_23", "margins", QStringLiteral("5,5,5,5"));
        row(form, "verticalLayout_22", "spacing", 1);
        row(form, "horizontalLayout_16", "spacing", 0);
    }

    // Values that belong to the AUX page alone, or that differ from the main page under the same
    // name.
    const char* aux = "OutputView";
    row(aux, aux, "size", QSize(858, 339));
    row(aux, "toolButton_Copy", "minimumSize", QSize(80, 30));
    row(aux, "toolButton_Copy", "maximumSize", QSize(80, 30));
    row(aux, "toolButton_Copy", "text", QStringLiteral("复制"));
    row(aux, "toolButton_to_L", "maximumSize", QSize(50, 30));
    row(aux, "toolButton_to_L", "text", QStringLiteral("L"));
    row(aux, "toolButton_to_R", "minimumSize", QSize(50, 30));
    row(aux, "toolButton_to_R", "text", QStringLiteral("R"));
    // On this page frame_17 is the small box around L and R, between 60 and 120 wide; on the main
    // page the same name is a side column of 92.
    row(aux, "frame_17", "minimumSize", QSize(60, 30));
    row(aux, "frame_17", "maximumSize", QSize(120, 35));
    row(aux, "frame_17", "frameShape", int(QFrame::StyledPanel));
    row(aux, "horizontalLayout_10", "spacing", 1);
    row(aux, "horizontalLayout_10", "margins", QStringLiteral("1,1,1,1"));
    // The side column with the buttons is exactly 92 wide and as high as the page allows.
    row(aux, "frame_18", "minimumSize", QSize(92, 0));
    row(aux, "frame_18", "maximumSize", QSize(92, kMax));
    row(aux, "verticalLayout_29", "spacing", 15);
    // No margin on the right, where the scroll area follows directly.
    row(aux, "verticalLayout_29", "margins", QStringLiteral("2,2,0,2"));
    row(aux, "frame_19", "maximumSize", QSize(kMax, kMax));
    // The channel panel has a fixed width like the EQ and compressor panels, 230 here.
    row(aux, "frame_CH", "minimumSize", QSize(230, 0));
    row(aux, "frame_CH", "maximumSize", QSize(230, kMax));
    row(aux, "frame_CH", "frameShape", int(QFrame::NoFrame));
    row(aux, "frame_19", "frameShape", int(QFrame::StyledPanel));
    row(aux, "verticalLayout_2", "spacing", 10);
    row(aux, "verticalLayout_2", "margins", QStringLiteral("5,5,5,5"));
    row(aux, "pushButton_setting", "text", QStringLiteral("通道设定"));
    row(aux, "pushButton_setting", "vPolicy", preferred);
    row(aux, "label_CH", "text", QStringLiteral("通道设定"));
    row(aux, "label_CH", "minimumSize", QSize(80, 30));
    row(aux, "label_CH", "maximumSize", QSize(kMax, 30));
    row(aux, "label_CH", "pointSize", 11);
    row(aux, "label_CH", "bold", true);
    row(aux, "label_CH", "alignment", centre);
    // An ASCII colon on this page, while the delay captions of the main page end in a full-width
    // one. Texts are compared exactly, so the two are not interchangeable.
    row(aux, "label_T_DELAY", "text", QStringLiteral("延时:"));
    row(aux, "label_T_DELAY", "maximumSize", QSize(70, 15));
    row(aux, "label_T_DELAY", "alignment", centre);
    row(aux, "label_Delay", "text", QStringLiteral("L"));
    row(aux, "label_Delay", "minimumSize", QSize(50, 15));
    row(aux, "label_Delay", "maximumSize", QSize(2000, 15));
    // The reading stands next to its caption on the left; its counterparts on the main page are
    // centred.
    row(aux, "label_Delay", "alignment", int(Qt::AlignLeft | Qt::AlignVCenter));
    row(aux, "label_T_DELAY_R", "text", QStringLiteral("延时:"));
    row(aux, "horizontalSlider_Delay", "minimumSize", QSize(200, 20));
    row(aux, "horizontalSlider_Delay", "maximumSize", QSize(300, 20));
    row(aux, "horizontalSlider_Delay", "maximum", 100);
    row(aux, "horizontalSlider_Delay", "value", 50);
    row(aux, "horizontalSlider_Delay", "orientation", int(Qt::Horizontal));
    row(aux, "horizontalSlider_Delay", "focusPolicy", wheel);
    row(aux, "horizontalSlider_Delay_R", "minimumSize", QSize(200, 20));
    row(aux, "verticalLayout_17", "spacing", 1);
    // Pairs of a widget and its parent widget. Parents matter beyond the layout, because a style
    // sheet set on a parent also reaches its children. Bands show the shifted frame numbers again:
    // slider 5 is in frame_6 and spin box 12 in frame_13.
    const char* auxParents[][2] = {
        { "toolButton_Copy", "frame" }, { "toolButton_to_L", "frame_17" }, { "frame_17", "frame" },
        { "pushButton_setting", "frame_18" }, { "frame_18", "frame_19" }, { "scrollArea", "frame_19" },
        { "frame_CH", "scrollAreaWidgetContents" }, { "horizontalSlider_Delay_R", "frame_CH" },
        { "comboBox_L", "frame_EQ" }, { "horizontalSlider_DB5", "frame_6" }, { "doubleSpinBox_Q12", "frame_13" },
        { "label_ratio", "frame_limiter" },
    };
    for (const auto& p : auxParents)
        row(aux, p[0], "parent", QString::fromLatin1(p[1]));

    // Values that belong to the main page alone, or that differ from the AUX page under the same
    // name.
    const char* main = "MainOutputView";
    row(main, main, "size", QSize(939, 345));
    row(main, "frame", "frameShape", int(QFrame::StyledPanel));
    // Here frame_17 is the side column, fixed at 92 like frame_18 on the AUX page.
    row(main, "frame_17", "minimumWidth", 92);
    row(main, "frame_17", "maximumWidth", 92);
    row(main, "frame_17", "frameShadow", int(QFrame::Raised));
    row(main, "verticalLayout_32", "spacing", 15);
    row(main, "verticalLayout_32", "margins", QStringLiteral("2,2,0,2"));
    row(main, "horizontalSlider_Pan", "minimumWidth", 150);
    row(main, "horizontalSlider_Pan", "maximumWidth", 208);
    // The pan slider has a range twice that of the delays and starts at 50, which is not its
    // middle.
    row(main, "horizontalSlider_Pan", "maximum", 200);
    row(main, "horizontalSlider_Pan", "value", 50);
    row(main, "horizontalSlider_Pan", "orientation", int(Qt::Horizontal));
    row(main, "horizontalSlider_Pan", "focusPolicy", wheel);
    row(main, "horizontalSlider_Delay_L", "maximumWidth", 208);
    row(main, "horizontalSlider_Delay_L", "maximum", 100);
    row(main, "horizontalSlider_Delay_L", "value", 50);
    row(main, "horizontalSlider_Delay_R", "minimumWidth", 150);
    // The two filter boxes of this page differ in their insert and size policies, so each is
    // stated separately.
    row(main, "comboBox_L", "layoutDirection", int(Qt::LeftToRight));
    row(main, "comboBox_L", "insertPolicy", int(QComboBox::InsertAtCurrent));
    row(main, "comboBox_L", "sizeAdjustPolicy", int(QComboBox::AdjustToMinimumContentsLengthWithIcon));
    row(main, "comboBox_H", "insertPolicy", int(QComboBox::InsertAtBottom));
    row(main, "comboBox_H", "sizeAdjustPolicy", int(QComboBox::AdjustToContentsOnFirstShow));
    row(main, "label_T_PAN", "text", QStringLiteral("声像："));
    row(main, "label_T_PAN", "minimumWidth", 50);
    row(main, "label_T_PAN", "maximumSize", QSize(2000, 15));
    row(main, "label_T_PAN", "alignment", centre);
    row(main, "label_PAN", "text", QStringLiteral("L-R"));
    row(main, "label_T_DELAY_L", "text", QStringLiteral("延时左："));
    row(main, "label_Delay_L", "text", QStringLiteral("L"));
    row(main, "label_T_DELAY_R", "text", QStringLiteral("延时右："));
    row(main, "label_Delay_R", "maximumHeight", 15);
    // Centred, in contrast to label_Delay on the AUX page, which is aligned to the left.
    row(main, "label_Delay_L", "alignment", centre);
    row(main, "label_Delay_R", "alignment", centre);
    row(main, "label_T_COMP", "pointSize", 11);
    row(main, "label_Limiter", "maximumHeight", 20);
    row(main, "verticalLayout_29", "spacing", 0);
    row(main, "horizontalLayout", "spacing", 0);
    // As on the AUX page, with the page itself as parent in two rows: the header's side column and
    // the scroll area hang directly on the host, without a frame around both.
    const char* mainParents[][2] = {
        { "horizontalSlider_Pan", "frame" }, { "frame_17", "MainOutputView" }, { "pushButton_EQ", "frame_17" },
        { "scrollArea", "MainOutputView" }, { "frame_limiter", "scrollAreaWidgetContents" }, { "widget", "frame_EQ" },
        { "label_T_Q", "frame_EQ" }, { "lineEdit_EQ_Freq3", "frame_4" }, { "label_Limiter", "frame_limiter" },
    };
    for (const auto& p : mainParents)
        row(main, p[0], "parent", QString::fromLatin1(p[1]));

    const char* fb = "M_FeedBackDialog";
    // The three boxes for inputs, outputs and bands are all 265 high, so that they line up in one
    // row.
    row(fb, "widget_in", "minimumSize", QSize(10, 265));
    row(fb, "widget_in", "maximumSize", QSize(260, 265));
    row(fb, "widget_out", "minimumSize", QSize(80, 265));
    row(fb, "widget_out", "maximumSize", QSize(80, 265));
    row(fb, "widget_2", "maximumSize", QSize(60, 30));
    // As wide as the band box below it, 725, so the header sits exactly over the bands.
    row(fb, "widget", "minimumSize", QSize(725, 30));
    row(fb, "widget", "maximumSize", QSize(725, 30));
    row(fb, "widget_fb", "minimumSize", QSize(725, 265));
    row(fb, "widget_fb", "maximumSize", QSize(725, 265));
    // The caption column takes 75 and six bands of 98 take 588, together 663, which leaves 62 of
    // the 725 for margins and gaps.
    row(fb, "frame_EQ1_2", "minimumSize", QSize(75, 230));
    row(fb, "frame_EQ1_2", "maximumSize", QSize(75, 230));
    row(fb, "frame_EQ1_2", "frameShape", int(QFrame::NoFrame));
    row(fb, "verticalLayout_4", "spacing", 0);
    row(fb, "horizontalLayout_3", "spacing", 6);
    row(fb, "horizontalLayout_3", "margins", QStringLiteral("2,2,2,2"));
    row(fb, "horizontalLayout_17", "margins", QStringLiteral("4,4,4,4"));
    row(fb, "horizontalLayout_22", "margins", QStringLiteral("4,4,4,4"));
    // Samples of the twelve channel buttons. They are not checkable: their on state is in the
    // record and shows through the style sheet, so a click has no state of its own to keep in
    // step.
    for (int k : { 1, 7, 12 }) {
        const QString b = QStringLiteral("toolButton_CH_%1").arg(k);
        row(fb, b, "minimumSize", QSize(60, 30));
        row(fb, b, "maximumSize", QSize(60, 30));
        row(fb, b, "text", QStringLiteral("CH%1").arg(k));
        row(fb, b, "checkable", false);
    }
    // The captions as built. The dialog's retranslate() later puts others in their place, which
    // the dialog's own test checks.
    const struct { const char* name; const char* text; } outs[] = {
        { "toolButton_AUX1", "AUX1" }, { "toolButton_AUX2", "AUX2" }, { "toolButton_AUX34", "AUX3/4" },
        { "toolButton_AUX56", "AUX5/6" }, { "toolButton_MAIN", "MAIN" },
    };
    for (const auto& o : outs) {
        row(fb, o.name, "text", QString::fromLatin1(o.text));
        row(fb, o.name, "maximumSize", QSize(60, 30));
    }
    // Stated for one output button per direction.
    row(fb, "toolButton_AUX56", "hPolicy", preferred);
    row(fb, "toolButton_MAIN", "vPolicy", preferred);
    row(fb, "toolButton_SW_7", "text", QStringLiteral("AUTO"));
    row(fb, "toolButton_SW_7", "hPolicy", preferred);
    // The loop ends at 6, the number of bands; the seventh switch has its own caption and size
    // policy and is handled above.
    for (int n = 1; n <= 6; ++n) {
        const QString k = QString::number(n);
        row(fb, "toolButton_SW_" + k, "minimumSize", QSize(35, 30));
        row(fb, "toolButton_SW_" + k, "maximumSize", QSize(35, 30));
        row(fb, "toolButton_SW_" + k, "text", QStringLiteral("SW"));
        row(fb, "toolButton_SW_" + k, "checkable", false);
        row(fb, "frame_EQ" + k, "minimumSize", QSize(98, 230));
        row(fb, "frame_EQ" + k, "maximumSize", QSize(98, 230));
        row(fb, "frame_EQ" + k, "frameShape", int(QFrame::StyledPanel));
        row(fb, "frame_EQ" + k, "frameShadow", int(QFrame::Raised));
        row(fb, "label_EQ_" + k, "text", k);
        row(fb, "label_EQ_" + k, "minimumSize", QSize(30, 30));
        row(fb, "label_EQ_" + k, "maximumSize", QSize(30, 30));
        row(fb, "label_EQ_" + k, "alignment", centre);
        for (const char* v : { "lineEdit_EQ_DB_", "lineEdit_EQ_Freq_", "lineEdit_EQ_Q_" }) {
            row(fb, v + k, "minimumSize", QSize(60, 20));
            row(fb, v + k, "maximumSize", QSize(60, 20));
            // Empty as built, because the dialog fills in the values. textsTranslatedInContext()
            // passes over empty texts for the same reason.
            row(fb, v + k, "text", QString());
            row(fb, v + k, "checkable", false);
        }
        const QString s = "horizontalSlider_DB" + k;
        row(fb, s, "minimumSize", QSize(0, 200));
        row(fb, s, "maximumSize", QSize(20, 200));
        row(fb, s, "orientation", int(Qt::Vertical));
        // Merely the form's start range: the dialog replaces it by 120 for gain and Q or by 20 to
        // 20000 for frequency.
        row(fb, s, "maximum", 240);
        row(fb, s, "value", 50);
        row(fb, s, "singleStep", 1);
        row(fb, s, "pageStep", 10);
        row(fb, s, "focusPolicy", wheel);
    }
    const struct { const char* name; const char* text; } labels[] = {
        { "label_CH", "开关源" }, { "label_OUT", "派送开关" }, { "label_FB", "啸叫点" },
    };
    for (const auto& l : labels) {
        // The captions are Chinese and come from narrow string literals, so they have to be read
        // as UTF-8; fromLatin1, used for the names, would garble them.
        row(fb, l.name, "text", QString::fromUtf8(l.text));
        row(fb, l.name, "pointSize", 11);
        row(fb, l.name, "bold", true);
        row(fb, l.name, "alignment", centre);
    }
    // Full-width brackets here, while the output pages have half-width ones in the same caption.
    row(fb, "label_T_GAIN", "text", QStringLiteral("增益（dB）："));
    row(fb, "label_T_FREQ", "text", QStringLiteral("频率（Hz）："));
    row(fb, "label_T_Q", "text", QStringLiteral("Q："));
    // The switch for the whole unit and the title are in the header, and the captions are in
    // frame_EQ1_2, outside the six bands.
    const char* fbParents[][2] = {
        { "widget_in", "M_FeedBackDialog" }, { "widget_fb", "M_FeedBackDialog" }, { "toolButton_AUX1", "widget_out" },
        { "widget_2", "widget_out" }, { "label_FB", "widget" }, { "toolButton_SW_7", "widget" },
        { "frame_EQ3", "widget_fb" }, { "label_T_GAIN", "frame_EQ1_2" }, { "lineEdit_EQ_Q_3", "frame_EQ3" },
        { "horizontalSlider_DB6", "frame_EQ6" },
    };
    for (const auto& p : fbParents)
        row(fb, p[0], "parent", QString::fromLatin1(p[1]));
}

void OutputsForms::properties()
{
    QFETCH(QString, form);
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    QWidget* host = this->form(form);
    // findChild() searches below a widget and never returns the widget itself, so the host has to
    // be taken directly.
    QObject* o = object == form ? host : host->findChild<QObject*>(object);
    QVERIFY2(o, qPrintable(object));
    // The style sheets and the parent rows refer to the host by this name, so setupUi must have
    // set it.
    if (object == form)
        QCOMPARE(o->objectName(), form);
    const QVariant actual = read(o, property);
    // A mistyped property name fails here with its name, instead of as a puzzling difference in
    // value.
    QVERIFY2(actual.isValid(), property.constData());
    // Sizes, texts, booleans and doubles are compared as they are. Enum properties such as
    // orientation carry their own type, so for an int row both sides are reduced to a number.
    if (expected.type() == QVariant::Int)
        QCOMPARE(actual.toInt(), expected.toInt());
    else
        QCOMPARE(actual, expected);
}

void OutputsForms::comboItems_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("combo");
    // Two forms by two boxes give four rows, all checked against the same list of filter types.
    for (const char* form : { "OutputView", "MainOutputView" })
        for (const char* combo : { "comboBox_L", "comboBox_H" })
            QTest::addRow("%s %s", form, combo) << QString::fromLatin1(form) << QString::fromLatin1(combo);
}

void OutputsForms::comboItems()
{
    QFETCH(QString, form);
    QFETCH(QString, combo);
    auto* box = this->form(form)->findChild<QComboBox*>(combo);
    QVERIFY(box);
    QStringList items;
    // Goes by index, so the order is checked too; the position of an item is what the box passes
    // on in currentIndexChanged(int).
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    QCOMPARE(items, kCutTypes);
    // Checked by text as well as by the index in properties(), so a reordered list cannot hide a
    // wrong start.
    QCOMPARE(box->currentText(), QStringLiteral("Bypass"));
}

// Each row names a piece of text that the object's own style sheet must contain. A look that comes
// from a parent has to be looked for on that parent, as styleSheet() does not return inherited
// rules.
void OutputsForms::looks_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("declaration");
    auto row = [](const char* form, const QString& object, const char* declaration) {
        QTest::addRow("%s %s %s", form, qPrintable(object), declaration)
            << QString::fromLatin1(form) << object << QString::fromUtf8(declaration);
    };
    for (const char* form : { "OutputView", "MainOutputView" }) {
        for (const char* sw : { "toolButton_Phase", "toolButton_eq_sw" }) {
            // The two switches share one look with a 6px radius; the compressor switch below has
            // 3px.
            row(form, sw, "border-radius:6px");
            row(form, sw, "border:1px solid gray");
            row(form, sw, "background-color: rgb(120, 239, 118)");
            row(form, sw, "background-color: rgb(125, 248, 123)");
            row(form, sw, "background-color: rgb(230, 230, 230,0)");
        }
        row(form, "toolButton_comp_sw", "border-radius:3px");
        row(form, "toolButton_comp_sw", "background-color: rgb(120, 239, 118)");
        row(form, "scrollArea", "QLabel{");
        row(form, "scrollArea", "color: rgb(150,150,150)");
        // The # limits the rule to this one widget. A bare QWidget rule would reach everything
        // inside the scroll area, since style sheets pass down to children.
        row(form, "scrollAreaWidgetContents", "QWidget#scrollAreaWidgetContents{");
        row(form, "scrollAreaWidgetContents", "background-color: rgb(0,0,0)");
        row(form, "scrollAreaWidgetContents", "border:1px rgb(0,0,0)");
        for (const char* panel : { "frame_EQ", "frame_limiter" }) {
            row(form, panel, "border-radius:6px");
            row(form, panel, "background-color: rgb(60,60,60)");
            row(form, panel, "border:1px solid rgb(100,100,100)");
        }
        // Limited by name for the same reason, and more so because QLabel derives from QFrame: a
        // plain QFrame rule would draw the panel's border around each caption.
        row(form, "frame_EQ", "QFrame#frame_EQ{");
        row(form, "frame_limiter", "QFrame#frame_limiter{");
        // Groove and handle are styled on the panel, from which the rules reach the compressor
        // sliders in it; the sliders named in the next loop carry their own.
        row(form, "frame_limiter", "QSlider::groove:horizontal{");
        row(form, "frame_limiter", "QSlider::handle:horizontal{");
        row(form, "frame_limiter", "image: url(:/new/prefix1/image/STGEQ_Fader_H.png)");
        for (const char* slider : { "horizontalSlider_LCut", "horizontalSlider_HCut", "horizontalSlider_Delay_R" }) {
            row(form, slider, "QSlider::groove:horizontal{");
            row(form, slider, "height:4px");
            row(form, slider, "margin-left:15px");
            row(form, slider, "width:30px");
            // The negative margin lets the handle stand out beyond the groove, which is just 4px
            // high.
            row(form, slider, "margin-top:-7px");
            row(form, slider, "image: url(:/new/prefix1/image/STGEQ_Fader_H.png)");
        }
        // The vertical form of the same look: width and height change places, and so do the top
        // and left margins.
        for (const char* slider : { "horizontalSlider_DB1", "horizontalSlider_DB12" }) {
            row(form, slider, "QSlider::groove:vertical{");
            row(form, slider, "width:4px");
            row(form, slider, "margin-top:15px");
            row(form, slider, "height:30px");
            row(form, slider, "margin-left:-7px");
            row(form, slider, "image: url(:/new/prefix1/image/STGEQ_Fader_Red.png)");
        }
        // Here the rule is for QFrame without a name, so it also matches the labels in the band; a
        // separate QLabel rule is expected next to it.
        for (const char* band : { "frame_2", "frame_13" }) {
            row(form, band, "QFrame{");
            row(form, band, "border:1px solid rgb(194,194,194)");
            row(form, band, "border-radius:6px");
            row(form, band, "QLabel{");
        }
        // Takes away the border that a rule for frames would otherwise give this label.
        row(form, "label_T_COMP", "border:0px");
    }
    const char* aux = "OutputView";
    row(aux, "toolButton_Copy", "border:1px solid rgb(50,50,50)");
    row(aux, "toolButton_Copy", "border-radius:4px");
    row(aux, "toolButton_Copy", "background-color: rgb(0,47,83)");
    row(aux, "toolButton_Copy", "background-color: rgb(0,56,100)");
    // The part of the sheet that styles the small arrow of a button with a menu.
    row(aux, "toolButton_Copy", "menu-indicator");
    row(aux, "toolButton_to_L", "background-color: rgb(120, 239, 118)");
    row(aux, "toolButton_to_R", "border-radius:6px");
    row(aux, "frame_17", "background-color: rgb(50,50,50)");
    row(aux, "frame_17", "border-radius:3px");
    row(aux, "frame_18", "QFrame#frame_18{");
    row(aux, "frame_18", "border:1px solid rgb(130,135,144)");
    // Open towards the scroll area that follows it in the body layout, to match the missing right
    // margin.
    row(aux, "frame_18", "border-right-width:0px");
    row(aux, "frame_18", "color: rgb(200,200,200)");
    row(aux, "frame_18", "color: rgb(255,127,39)");
    // The side buttons have a look of their own while disabled, beside the two text colours above.
    row(aux, "frame_18", "QPushButton:disabled{");
    row(aux, "frame_CH", "QFrame#frame_CH{");
    row(aux, "frame_CH", "background-color: rgb(60,60,60)");
    row(aux, "horizontalSlider_Delay", "image: url(:/new/prefix1/image/STGEQ_Fader_H.png)");
    row(aux, "label_T_DELAY", "color: rgb(150,150,150)");
    row(aux, "label_Delay_R", "border-radius:0px");

    const char* main = "MainOutputView";
    row(main, "horizontalSlider_Pan", "image: url(:/new/prefix1/image/STGEQ_Fader_H.png)");
    row(main, "horizontalSlider_Delay_L", "QSlider::handle:horizontal{");
    // The side column of this page, with the same open right edge and text colour as frame_18 on
    // the AUX page.
    row(main, "frame_17", "QFrame#frame_17{");
    row(main, "frame_17", "background-color: rgb(60,60,60)");
    row(main, "frame_17", "border-right-width:0px");
    row(main, "frame_17", "color: rgb(255,127,39)");
    row(main, "label_T_PAN", "color: rgb(150,150,150)");
    row(main, "label_Delay_L", "border-radius:0px");

    const char* fb = "M_FeedBackDialog";
    // The three boxes look the same, with a 10px radius where the panels of the output pages have
    // 6px.
    for (const char* box : { "widget_in", "widget_out", "widget_fb" }) {
        row(fb, box, "border-radius:10px");
        row(fb, box, "background-color: rgb(50,50,50)");
        row(fb, box, "border:1px solid rgb(100,100,100)");
    }
    row(fb, "widget_fb", "QWidget#widget_fb{");
    row(fb, "widget_in", "QWidget#widget_in{");
    // The input and output buttons get their look from the box around them, while the switches in
    // bands and header carry the same rule themselves.
    for (const char* holder : { "widget_in", "widget_out", "toolButton_SW_1", "toolButton_SW_7" }) {
        row(fb, holder, "QToolButton{");
        row(fb, holder, "border-radius:3px");
        row(fb, holder, "color: rgb(180,180,180)");
        row(fb, holder, "background-color: rgb(222, 222, 222)");
        row(fb, holder, "background-color: rgb(230, 230, 230)");
    }
    row(fb, "frame_EQ1", "QFrame#frame_EQ1{");
    row(fb, "frame_EQ6", "QFrame#frame_EQ6{");
    row(fb, "frame_EQ6", "border:1px solid rgb(180,180,180)");
    row(fb, "frame_EQ6", "border-radius:4px");
    row(fb, "horizontalSlider_DB3", "QSlider::groove:vertical{");
    row(fb, "horizontalSlider_DB3", "width:4px");
    row(fb, "horizontalSlider_DB3", "image: url(:/new/prefix1/image/STGEQ_Fader_Red.png)");
    // A whole rule with its line breaks. Without whitespace it becomes
    // QLabel{border:0px;color:rgb(255,255,255);}, so nothing else may stand between the braces.
    row(fb, "label_CH", "QLabel{\n\tborder:0px;\n\tcolor: rgb(255, 255, 255);\n\n}");
    row(fb, "label_T_Q", "color: rgb(150, 150, 150)");
    row(fb, "label_EQ_4", "border:0px");
}

// Declarations compared without whitespace: the forms' line breaks and indents are free.
void OutputsForms::looks()
{
    QFETCH(QString, form);
    QFETCH(QString, object);
    QFETCH(QString, declaration);
    auto* w = this->form(form)->findChild<QWidget*>(object);
    QVERIFY2(w, qPrintable(object));
    // Finds the declaration anywhere in the sheet, without checking which selector it belongs to;
    // rows that end in an opening brace check the selector. A failure prints the whole sheet.
    QVERIFY2(squeeze(w->styleSheet()).contains(squeeze(declaration)), qPrintable(w->styleSheet()));
}

// Gives the contents of the layouts that decide the order on screen. A layout is listed by its
// direct items, so what is nested in it needs a row of its own.
void OutputsForms::layoutItems_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("items");
    // The main page has an extra widget between the frames of band 1 and band 2; apart from that
    // the two lists are alike.
    QStringList mainBands = { "verticalLayout_18", "-", "verticalLayout_12", "frame_2", "widget" };
    QStringList auxBands = { "verticalLayout_18", "-", "verticalLayout_12", "frame_2" };
    // Adds bands 2 to 12, which brings the main page to 16 items and the AUX page to 15.
    for (int k = 3; k <= 13; ++k) {
        mainBands << QStringLiteral("frame_%1").arg(k);
        auxBands << QStringLiteral("frame_%1").arg(k);
    }
    QTest::newRow("aux header") << "OutputView" << "horizontalLayout_2"
                                << QStringList{ "toolButton_Copy", "toolButton_Phase", "-", "frame_17" };
    QTest::newRow("aux body") << "OutputView" << "horizontalLayout" << QStringList{ "frame_18", "scrollArea" };
    // The order of the panels from left to right; the main page has the same strip without the
    // channel panel.
    QTest::newRow("aux strip") << "OutputView" << "horizontalLayout_24"
                               << QStringList{ "frame_CH", "frame_EQ", "frame_limiter", "-" };
    QTest::newRow("aux bands") << "OutputView" << "horizontalLayout_5" << auxBands;
    // Stands for one band, the fifth: number, slider, gain, frequency and Q from top to bottom.
    QTest::newRow("aux band") << "OutputView" << "verticalLayout_9"
                              << QStringList{ "label_27", "horizontalSlider_DB5", "lineEdit_EQ_DB5",
                                              "lineEdit_EQ_Freq5", "doubleSpinBox_Q5" };
    // The title row, a spacer and then the four compressor rows, in the order attack, release,
    // limit and ratio if taken by their names in the tab order.
    QTest::newRow("aux compressor") << "OutputView" << "verticalLayout_23"
                                    << QStringList{ "horizontalLayout_26", "-", "verticalLayout_19",
                                                    "verticalLayout_20", "verticalLayout_21", "verticalLayout_22" };
    // In place of the copy and L and R buttons the main page has three small columns, for pan and
    // the two delays.
    QTest::newRow("main header") << "MainOutputView" << "horizontalLayout_2"
                                 << QStringList{ "toolButton_Phase", "-", "verticalLayout_29", "verticalLayout_30",
                                                 "verticalLayout_31" };
    QTest::newRow("main page") << "MainOutputView" << "verticalLayout" << QStringList{ "frame", "horizontalLayout" };
    QTest::newRow("main body") << "MainOutputView" << "horizontalLayout" << QStringList{ "frame_17", "scrollArea" };
    QTest::newRow("main strip") << "MainOutputView" << "horizontalLayout_24"
                                << QStringList{ "frame_EQ", "frame_limiter", "-" };
    QTest::newRow("main bands") << "MainOutputView" << "horizontalLayout_5" << mainBands;
    // A spacer at both ends keeps the title and the AUTO button together between them.
    QTest::newRow("feedback header") << "M_FeedBackDialog" << "horizontalLayout_3"
                                     << QStringList{ "-", "label_FB", "toolButton_SW_7", "-" };
    QTest::newRow("feedback outputs") << "M_FeedBackDialog" << "verticalLayout_5"
                                      << QStringList{ "toolButton_AUX1", "toolButton_AUX2", "toolButton_AUX34",
                                                      "toolButton_AUX56", "toolButton_MAIN", "widget_2" };
    // Captions first and then the bands by number, so the caption column stands to the left of
    // band 1.
    QTest::newRow("feedback bands") << "M_FeedBackDialog" << "horizontalLayout"
                                    << QStringList{ "frame_EQ1_2", "frame_EQ1", "frame_EQ2", "frame_EQ3",
                                                    "frame_EQ4", "frame_EQ5", "frame_EQ6" };
    // The same layout name as in the AUX band row, but here it belongs to band 3, as the feedback
    // form counts 6 above the band.
    QTest::newRow("feedback band values") << "M_FeedBackDialog" << "verticalLayout_9"
                                          << QStringList{ "label_EQ_3", "-", "horizontalLayout_8", "-",
                                                          "lineEdit_EQ_DB_3", "lineEdit_EQ_Freq_3",
                                                          "lineEdit_EQ_Q_3" };
    QTest::newRow("feedback band") << "M_FeedBackDialog" << "horizontalLayout_6"
                                   << QStringList{ "verticalLayout_9", "horizontalSlider_DB3" };
}

// What a layout holds, in order: widgets and nested layouts by name, spacers as "-".
void OutputsForms::layoutItems()
{
    QFETCH(QString, form);
    QFETCH(QString, layout);
    QFETCH(QStringList, items);
    auto* l = this->form(form)->findChild<QLayout*>(layout);
    QVERIFY2(l, qPrintable(layout));
    QStringList actual;
    // An item is a widget, a nested layout or a spacer, and a spacer has neither of the first two.
    // The items come in the order in which they were added, which for a box layout is the order on
    // screen.
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (item->widget())
            actual << item->widget()->objectName();
        else if (item->layout())
            actual << item->layout()->objectName();
        else
            actual << QStringLiteral("-");
    }
    QCOMPARE(actual, items);
}

void OutputsForms::focusOrder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("order");
    // The controls of the EQ and compressor panels, which follow the header and side buttons on
    // both pages.
    QStringList body = { "toolButton_eq_sw", "comboBox_L", "horizontalSlider_LCut", "comboBox_H",
                         "horizontalSlider_HCut" };
    for (int k = 1; k <= 12; ++k) {
        const QString n = QString::number(k);
        // Four stops per band, finished before the next band starts, so the keyboard goes down a
        // column and not along a row.
        body << "horizontalSlider_DB" + n << "lineEdit_EQ_DB" + n << "lineEdit_EQ_Freq" + n << "doubleSpinBox_Q" + n;
    }
    body << "toolButton_comp_sw"
         << "horizontalSlider_Start_time"
         << "horizontalSlider_release"
         << "horizontalSlider_Limiter"
         << "horizontalSlider_ratio";
    // The delay sliders come after the side buttons here, because they are built with the channel
    // panel in the scroll area; on the main page they are in the header and come before.
    QTest::newRow("aux") << "OutputView"
                         << (QStringList{ "toolButton_Copy", "toolButton_Phase", "toolButton_to_L", "toolButton_to_R",
                                          "pushButton_setting", "pushButton_EQ", "pushButton_comp",
                                          "horizontalSlider_Delay", "horizontalSlider_Delay_R" }
                             + body);
    QTest::newRow("main") << "MainOutputView"
                          << (QStringList{ "toolButton_Phase", "horizontalSlider_Pan", "horizontalSlider_Delay_L",
                                           "horizontalSlider_Delay_R", "pushButton_EQ", "pushButton_comp" }
                              + body);
}

// The form sets no tab order, so the keyboard moves through the controls in build order.
void OutputsForms::focusOrder()
{
    QFETCH(QString, form);
    QFETCH(QStringList, order);
    QWidget* host = this->form(form);
    QStringList chain;
    // The focus chain is a ring that contains labels and frames too. The loop goes round once
    // until it is back at the host and keeps the names the row expects. A missing control makes
    // the list shorter, a moved one changes its order.
    for (QWidget* w = host->nextInFocusChain(); w && w != host; w = w->nextInFocusChain())
        if (order.contains(w->objectName()))
            chain << w->objectName();
    QCOMPARE(chain, order);
}

void OutputsForms::textsTranslatedInContext_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("texts");
    // One window title, 34 labels, 24 line edits, 9 buttons and 14 items in two combo boxes make
    // 82.
    QTest::newRow("aux") << "OutputView" << 82;
    // Counted in the same way: 1 title, 35 labels, 24 line edits, 5 buttons and 14 items.
    QTest::newRow("main") << "MainOutputView" << 79;
    // The title, 24 tool buttons and 12 labels; the 18 value buttons are empty and do not count.
    QTest::newRow("feedback") << "M_FeedBackDialog" << 37;
}

// Every caption, item and placeholder goes through the translator in the form's own context.
void OutputsForms::textsTranslatedInContext()
{
    QFETCH(QString, form);
    QFETCH(int, texts);
    // The form name is also the translation context, so a text asked for under another context
    // comes out without the mark.
    MarkingTranslator marker(form.toLatin1());
    // Has to be in place before the form is built, since setupUi asks for the texts, and is taken
    // out again right after so that later forms are built with plain texts.
    QCoreApplication::installTranslator(&marker);
    // Built afresh and not taken from form(), whose cached copy has to keep its plain texts for
    // the other tests.
    const BuiltForm f = build(form);
    QCoreApplication::removeTranslator(&marker);
    // The title is added by hand because findChildren() does not include the host.
    QStringList all = { f.host->windowTitle() };
    for (QObject* o : f.host->findChildren<QObject*>()) {
        // Qt's inner widgets, such as the line edit inside a spin box, would otherwise bring in
        // texts that nobody translates.
        if (o->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (auto* box = qobject_cast<QComboBox*>(o)) {
            // Each item is a text of its own, so a box adds seven entries and not just the one it
            // shows.
            for (int i = 0; i < box->count(); ++i)
                all << box->itemText(i);
        } else if (!qobject_cast<QAbstractSpinBox*>(o) && o->metaObject()->indexOfProperty("text") >= 0) {
            // Spin boxes are kept out because their text is a formatted number. Sliders, frames
            // and layouts have no text property and drop out by that.
            all << o->property("text").toString();
        }
    }
    int marked = 0;
    for (const QString& t : qAsConst(all)) {
        if (t.isEmpty())
            continue;
        // A caption set without translation has no mark and is named in the failure.
        QVERIFY2(t.startsWith(QLatin1Char('#')), qPrintable(t));
        ++marked;
    }
    // The check above accepts too few texts; the exact number also catches a caption that is empty
    // or gone.
    QCOMPARE(marked, texts);
}

void OutputsForms::feedbackDialogWindow()
{
    // Builds its own copy, so the checks see the dialog just as setupUi leaves it.
    BuiltForm f = build(QStringLiteral("M_FeedBackDialog"));
    QWidget* d = f.host.get();
    QCOMPARE(d->objectName(), QStringLiteral("M_FeedBackDialog"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Dialog"));
    // Size, minimum and maximum are equal, so the window cannot be resized.
    QCOMPARE(d->size(), QSize(985, 320));
    QCOMPARE(d->minimumSize(), QSize(985, 320));
    QCOMPARE(d->maximumSize(), QSize(985, 320));
    QCOMPARE(d->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(d->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // Compared whole and with its whitespace, in contrast to looks().
    QCOMPARE(d->styleSheet(),
             QStringLiteral("QDialog#M_FeedBackDialog{\n\t\n\tbackground-color: rgb(60, 60, 60);\n\tborder:0px;\n}"));

    // Channel buttons: two columns with row 4 left empty.
    auto* grid = d->findChild<QGridLayout*>(QStringLiteral("gridLayout_6"));
    QVERIFY(grid);
    // Grid rows for buttons 1 to 6 of a column; row 4 is skipped.
    const int rows[6] = { 0, 1, 2, 3, 5, 6 };
    for (int k = 1; k <= 12; ++k) {
        QWidget* b = d->findChild<QWidget*>(QStringLiteral("toolButton_CH_%1").arg(k));
        QVERIFY(b);
        QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("widget_in"));
        // The index is -1 for a widget that is not in this grid, and getItemPosition() needs a
        // valid one.
        const int index = grid->indexOf(b);
        QVERIFY(index >= 0);
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(index, &r, &c, &rs, &cs);
        // Six buttons per column: CH5 gives (5 - 1) % 6 = 4 and so row 5, in column 0; CH12 gives
        // row 6 in column 1.
        QCOMPARE(r, rows[(k - 1) % 6]);
        QCOMPARE(c, (k - 1) / 6);
    }
    auto* outer = d->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    QVERIFY(outer);
    // From left to right; the numbers in the names run the other way.
    const char* cells[3] = { "verticalLayout_4", "verticalLayout_3", "verticalLayout_2" };
    for (int c = 0; c < 3; ++c) {
        QLayoutItem* item = outer->itemAtPosition(0, c);
        // An empty cell gives a null item and a cell with a widget gives no layout, so both are
        // ruled out before the name is read.
        QVERIFY(item && item->layout());
        QCOMPARE(item->layout()->objectName(), QString::fromLatin1(cells[c]));
    }
    auto* bands = d->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout"));
    QVERIFY(bands);
    QCOMPARE(bands->contentsMargins().top(), 9);
    QCOMPARE(bands->contentsMargins().right(), 15);
    QCOMPARE(bands->contentsMargins().bottom(), 6);
}

// The expected slots of each page, written as the meta-object reports them, without spaces or
// parameter names. A new slot named on_ something has to be added here.
void OutputsForms::slotsConnectedByName_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("expected");
    const QStringList shared = { "on_comboBox_L_currentIndexChanged(int)", "on_comboBox_H_currentIndexChanged(int)",
                                 "on_horizontalSlider_LCut_valueChanged(int)",
                                 "on_horizontalSlider_HCut_valueChanged(int)",
                                 "on_horizontalSlider_Start_time_valueChanged(int)",
                                 "on_horizontalSlider_release_valueChanged(int)",
                                 "on_horizontalSlider_Limiter_valueChanged(int)",
                                 "on_horizontalSlider_ratio_valueChanged(int)",
                                 "on_horizontalSlider_Delay_R_valueChanged(int)" };
    QStringList aux = shared;
    aux << "on_horizontalSlider_Delay_valueChanged(int)";
    QStringList main = shared;
    main << "on_horizontalSlider_Pan_valueChanged(int)" << "on_horizontalSlider_Delay_L_valueChanged(int)";
    // The test sorts what it finds, so the lists must be in the same order.
    aux.sort();
    main.sort();
    QTest::newRow("aux") << "OutputView" << aux;
    QTest::newRow("main") << "MainOutputView" << main;
    // The feedback dialog has no slot with such a name, so nothing is expected to be connected
    // this way.
    QTest::newRow("feedback") << "M_FeedBackDialog" << QStringList();
}

namespace {
// Outside the class because a Qt message handler is a plain function and cannot carry a pointer to
// the test.
QStringList warnings;
// Keeps warnings and drops other messages for as long as it is installed.
void collect(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtWarningMsg)
        warnings << msg;
}
} // namespace

// The page's slots named after a widget are exactly those the form connects, each
// matching a signal of its widget, and building the page warns of no unmatched slot.
void OutputsForms::slotsConnectedByName()
{
    QFETCH(QString, page);
    QFETCH(QStringList, expected);
    // Declared before the page, which is given a pointer to it, so that it is destroyed after the
    // page.
    Chartview chart;
    // The list is shared by the rows, so warnings from the previous page must go.
    warnings.clear();
    // Installed just around the construction, as that is when the form connects the slots and Qt
    // would warn.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    std::unique_ptr<QWidget> w;
    if (page == QLatin1String("OutputView"))
        w = std::make_unique<OutputView>(&chart, nullptr);
    else if (page == QLatin1String("MainOutputView"))
        w = std::make_unique<MainOutputView>(&chart, nullptr);
    else
        w = std::make_unique<M_FeedBackDialog>(35);
    // Restored before the first check: a failing QVERIFY returns at once and would leave the
    // collecting handler in place for the tests that follow.
    qInstallMessageHandler(previous);
    for (const QString& m : qAsConst(warnings))
        QVERIFY2(!m.contains(QLatin1String("connectSlotsByName")), qPrintable(m));

    const QMetaObject* mo = w->metaObject();
    QStringList named;
    // Starts at the page's own methods, so slots inherited from QWidget are not looked at.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QString sig = QString::fromLatin1(mo->method(i).methodSignature());
        if (sig.startsWith(QLatin1String("on_")))
            named << sig;
    }
    named.sort();
    QCOMPARE(named, expected);
    for (const QString& sig : qAsConst(named)) {
        const int paren = sig.indexOf(QLatin1Char('('));
        // Object names contain underscores themselves, so the last one before the bracket is the
        // divider: on_horizontalSlider_Start_time_valueChanged(int) splits into
        // horizontalSlider_Start_time and valueChanged(int).
        const int cut = sig.lastIndexOf(QLatin1Char('_'), paren);
        QObject* o = w->findChild<QObject*>(sig.mid(3, cut - 3));
        QVERIFY2(o, qPrintable(sig));
        const QByteArray signal = sig.mid(cut + 1).toLatin1();
        // Searches the base classes too, so a DSlider passes with the valueChanged(int) it
        // inherits. The parameter list is part of the search, so a slot for another type would
        // fail.
        QVERIFY2(o->metaObject()->indexOfSignal(signal.constData()) >= 0, qPrintable(sig));
    }
}

// Makes the application object that widgets need, runs the tests and needs the generated code
// included below for the class declared in this source.
QTEST_MAIN(OutputsForms)
#include "tst_outputs_forms.moc"
