// The main window: wiring, start state, captions and language switch,
// navigation, overlay, MP3 bar, link mode, menu dialogs, the network dialog,
// the about box and the catalogues.

#include <QSignalSpy>
#include <QtTest>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QAbstractSlider>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <iterator>

#include "alldata.h"
#include "catalogue.h"
#include "dabout.h"
#include "dca.h"
#include "iniconfig.h"
#include "load_save.h"
#include "levelmeter.h"
#include "logfilter.h"
#include "m_feedbackdialog.h"
#include "networkdialog.h"
#include "qlineeditip.h"
#include "mainwindowprobe.h"
#include "shelltest.h"
#include "testtime.h"

using shelltest::WorkDir;

namespace {

// Filled by recordConnectionWarnings(), emptied by init() before each test, and read by
// wiringWithoutWarnings().
QStringList connectionWarnings;
// The handler that was installed before recordConnectionWarnings(). It is null until
// initTestCase() has stored what qInstallMessageHandler() returned, which is why it is tested
// before it is called.
QtMessageHandler previousHandler = nullptr;

// Keeps a copy of the warnings Qt prints when a connection by name fails at run time, and passes
// each message on, kept or not, so that the test log still shows it. The type must be a warning
// and one of the three texts must occur in it; a debug message with the same text is not kept.
void recordConnectionWarnings(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (type == QtWarningMsg
        && (msg.contains(QLatin1String("No such signal")) || msg.contains(QLatin1String("No such slot"))
            || msg.contains(QLatin1String("QObject::connect"))))
        connectionWarnings << msg;
    if (previousHandler)
        previousHandler(type, context, msg);
}

// What reaches the handler behind the program's message filter.
QStringList passedFilter;
// The handler recordPassed() took the place of. While startPrintsNoColourWarnings() runs, a
// message goes from the program's filter to recordPassed(), then to this one. The test puts it
// back at its end.
QtMessageHandler behindFilter = nullptr;

// Stands directly behind the filter under test, so a message the filter drops leaves no entry in
// passedFilter. It calls behindFilter without a test for null, so that pointer must be set before
// a message comes through.
void recordPassed(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    passedFilter << msg;
    behindFilter(type, context, msg);
}

// Installs a catalogue (or an empty translator for an empty path) for the
// lifetime of the object, and hands it to the window like the start-up does.
class Language
{
public:
    // The result of load() is not looked at: a catalogue that fails to load leaves the translator
    // empty, the captions stay those of the source, and the caller's comparison fails.
    // installTranslator() with a loaded catalogue leads to LanguageChange events that are posted
    // to the top-level windows, so captions may change only once the event loop has run; callers
    // compare with QTRY_COMPARE for that reason.
    Language(MainWindow* window, const QString& catalogue, int index)
    {
        if (!catalogue.isEmpty())
            translator.load(catalogue);
        QCoreApplication::installTranslator(&translator);
        window->setTranslator(&translator, index);
    }
    // Later tests compare source captions, so the catalogue must not outlast its test. The tests
    // declare this object after the window, which means it is destroyed first and the window is
    // still there when the translator goes.
    ~Language() { QCoreApplication::removeTranslator(&translator); }

private:
    QTranslator translator;
};

// Paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Counts the paints delivered to this one widget. Those of its children are separate events
    // with other receivers and do not add to the number; SubtreePaints counts them.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget. True would swallow it, and the widget would
        // not be painted at all.
        return false;
    }
};

// Every event the application delivers while it lives, handed to seen.
class AppEvents : public QObject
{
public:
    // In the initialiser the outer name is the member and the inner one the parameter, which is
    // moved from. A filter on the application object sees the events of every object in the main
    // thread ahead of filters on the objects themselves, so widgets built later are covered
    // without being registered one by one.
    explicit AppEvents(std::function<void(QObject*, QEvent*)> seen) : seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    // Removed here, while the function object still exists: members are destroyed before QObject's
    // own destructor would take the filter out.
    ~AppEvents() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen;
};

// Paint events of each widget of a subtree while it lives.
struct SubtreePaints
{
    // Takes paints of the root and of the widgets below it. isWidgetType() comes before the
    // static_cast because the application filter also reports objects that are no widgets.
    // isAncestorOf() holds within one window, so a dialog that is a child of something in the
    // subtree is not counted.
    explicit SubtreePaints(QWidget* root)
        : events([this, root](QObject* watched, QEvent* event) {
              if (event->type() == QEvent::Paint
                  && (watched == root
                      || (watched->isWidgetType() && root->isAncestorOf(static_cast<QWidget*>(watched)))))
                  ++of[watched];
          })
    {
    }
    // Declared before events on purpose: members are built in this order and destroyed in reverse,
    // so the map exists as long as the filter can write to it. The keys are plain pointers and are
    // good only while the widgets live.
    QMap<QObject*, int> of;

private:
    AppEvents events;
};

// What the overview shows: its picture, the state of every widget in it and
// the window's focus.
struct OverviewState
{
    // An image and not the pixmap that grab() returns, because QImage can be compared by content
    // with ==.
    QImage picture;
    QStringList widgets;
};

// Two states are equal when the pixels are equal and each widget's line is equal and in the same
// place. The lines follow findChildren(), so a changed stacking order shows up too. grab() makes
// the widgets paint, so a test that counts paints has to finish counting before it calls this.
OverviewState overviewState(MainWindow* window, QWidget* overview)
{
    OverviewState s;
    s.picture = overview->grab().toImage();
    for (QWidget* w : overview->findChildren<QWidget*>()) {
        // One line per widget, for example "name QLabel visible=1 enabled=1 focus=0
        // geometry=10,20,40,15 sheet=...", with text, check state or value added for the kinds
        // that have them. A mismatch in QCOMPARE then names the widget and the property.
        QString line = w->objectName() + QLatin1Char(' ') + QLatin1String(w->metaObject()->className())
            + QStringLiteral(" visible=%1 enabled=%2 focus=%3 geometry=%4,%5,%6,%7 sheet=")
                  .arg(w->isVisible())
                  .arg(w->isEnabled())
                  .arg(w->hasFocus())
                  .arg(w->x())
                  .arg(w->y())
                  .arg(w->width())
                  .arg(w->height())
            + w->styleSheet();
        if (auto* label = qobject_cast<QLabel*>(w))
            line += QStringLiteral(" text=") + label->text() + QStringLiteral(" font=") + label->font().toString();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            line += QStringLiteral(" text=%1 checked=%2").arg(button->text()).arg(button->isChecked());
        if (auto* slider = qobject_cast<QAbstractSlider*>(w))
            line += QStringLiteral(" value=%1").arg(slider->value());
        s.widgets << line;
    }
    // The widget the window remembers as its focus, which exists even while the window is not
    // active. hasFocus() in the lines above is false for all widgets in that case, so this adds
    // what those lines can miss.
    QWidget* focus = window->focusWidget();
    s.widgets << QStringLiteral("window focus ") + (focus ? focus->objectName() : QString());
    return s;
}

} // namespace

// Tests a MainWindow built afresh in nearly every function, so that no window state passes from
// one to the next. What does pass on is static: the tables in AllData, DeviceState and the
// settings file. init() resets part of it, and tests that depend on the rest set it themselves.
// Most checks go through MainWindowProbe, which finds the window's parts, and through
// invokeMethod(), which calls slots by name.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void wiringWithoutWarnings();
    void subtreesBuiltInPlace();
    void overviewStyledOnceAtStart();
    void startPrintsNoColourWarnings();
    void colourWarningFilter_data();
    void colourWarningFilter();
    void startState();
    void statusBarOrder();
    void captions_data();
    void captions();
    void languageSwitch();
    void sceneDialogFollowsLanguage_data();
    void sceneDialogFollowsLanguage();
    void dialogsBuiltLaterAsAtStart_data();
    void dialogsBuiltLaterAsAtStart();
    void enterInterface_data();
    void enterInterface();
    void navigationSignals();
    void switchBackToOverview_data();
    void switchBackToOverview();
    void interfaceEnabledOnlyWhileConnected();
    void overlayCoversWindow();
    void busyAnnounced_data();
    void busyAnnounced();
    void mp3Commands_data();
    void mp3Commands();
    void mp3Faces();
    void linkMode_data();
    void linkMode();
    void sceneDialog_data();
    void sceneDialog();
    void menuDialogTitles();
    void networkDialog_data();
    void networkDialog();
    void aboutText_data();
    void aboutText();
    void catalogues_data();
    void catalogues();

private:
    // One work directory for the whole run, made in initTestCase(). The settings file is rewritten
    // for each test by init(), not the directory.
    QScopedPointer<WorkDir> dir;
};

// The message handler is installed once for the run and stays; init() clears what it has gathered.
void TestWindow::initTestCase()
{
    dir.reset(new WorkDir);
    previousHandler = qInstallMessageHandler(recordConnectionWarnings);
}

// QtTest calls this before each test function and, for functions with data, before each row, so a
// row cannot see the settings or the modes the row before it left. The channel tables, the network
// target and DeviceState::currentChannel are not reset here.
void TestWindow::init()
{
    WorkDir::writeIni(shelltest::loopbackIni());
    AllData::linkMode = 0;
    AllData::mp3PlayMode = 0;
    connectionWarnings.clear();
}

// Connections made with SIGNAL() and SLOT() are checked at run time, and a wrong name gives a
// warning and no connection. Building a window makes the constructor's connections, so an empty
// list means each name was found. Dialogs built on first use are outside this check.
void TestWindow::wiringWithoutWarnings()
{
    MainWindow window;
    QVERIFY2(connectionWarnings.isEmpty(), qPrintable(connectionWarnings.join(QLatin1Char('\n'))));
}

namespace {

// Pages with children of their own handed to a scroll area or a page stack
// once built, and built dialogs given new window flags: every style sheet in
// such a subtree is resolved again.
struct SubtreeMoves
{
    // ParentChange is delivered after the change, so parentWidget() is already the new parent. It
    // may be null, for a widget that became a window; the casts then give null and the widget
    // counts only if it is a dialog.
    SubtreeMoves()
        : events([this](QObject* o, QEvent* event) {
              if (event->type() != QEvent::ParentChange || !o->isWidgetType())
                  return;
              auto* w = static_cast<QWidget*>(o);
              QWidget* parent = w->parentWidget();
              // Contents of a scroll area are children of its viewport, and the viewport is a
              // child of the area. So the area is looked for one level above the new parent, and
              // viewport() == parent rules out its other children, such as scroll bar containers.
              auto* area = parent ? qobject_cast<QScrollArea*>(parent->parentWidget()) : nullptr;
              const bool container = qobject_cast<QStackedWidget*>(parent) || (area && area->viewport() == parent)
                  || qobject_cast<QDialog*>(w);
              // The children at the time of the move decide. A page created with its final parent
              // has none yet and is not reported; one that was filled first and handed over
              // afterwards has some, and is.
              if (container && !w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
                  moved << w->objectName();
          })
    {
    }
    QStringList moved;

private:
    AppEvents events;
};

} // namespace

// Every page, editor and dialog is built where it stays: no form hands over
// a built subtree (scroll area contents, stacked or tab pages) afterwards,
// and no dialog changes its window flags once built.
void TestWindow::subtreesBuiltInPlace()
{
    // Must exist before the window, since most moves it looks for would happen in the constructor.
    SubtreeMoves moves;
    MainWindow window;
    // The constructor does not build everything. This call and the three below it build the
    // editors and the dialogs that come on first use, while moves is still listening; the returned
    // dialogs are not needed.
    window.workspace()->buildEditors();
    window.scenes();
    window.dcaGroups();
    window.feedbackSuppressor();
    QVERIFY2(moves.moved.isEmpty(), qPrintable(moves.moved.join(QLatin1Char(' '))));
    // The pages are where they were: contents in the scroll area's viewport.
    for (QScrollArea* area : window.findChildren<QScrollArea*>())
        if (area->widget())
            QCOMPARE(area->widget()->parentWidget(), area->viewport());
}

namespace {

// The forms' widgets styled again once polished (a sheet set on a polished
// widget resolves every sheet below it a second time); Qt's own pieces of a
// scroll area, styled with its scroll bars, are left out.
struct Restyled
{
    // Takes a StyleChange only if the widget is polished already. The change that comes with the
    // first styling finds the attribute unset and is left out, so a name in the set means at least
    // one extra round. Widgets without a name cannot be reported and are skipped.
    Restyled()
        : events([this](QObject* o, QEvent* event) {
              if (event->type() == QEvent::StyleChange && o->isWidgetType()
                  && static_cast<QWidget*>(o)->testAttribute(Qt::WA_WState_Polished) && !o->objectName().isEmpty()
                  && !o->objectName().startsWith(QLatin1String("qt_")))
                  names << o->objectName();
          })
    {
    }
    QSet<QString> names;

private:
    AppEvents events;
};

} // namespace

// Start-up styles each overview widget once: the first refresh (the link
// frames the form lights and the tables leave dark) comes before the page is
// polished, and the picture is the refreshed one.
void TestWindow::overviewStyledOnceAtStart()
{
    // The link frames are expected dark below, which depends on the tables. Earlier tests may have
    // changed them, so the defaults are loaded before the window reads them.
    AllData::loadDefaults();
    Restyled restyled;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Events still pending after the window was exposed could style something again; they have to
    // be handled before the names are read.
    QCoreApplication::processEvents();
    auto* overview = window.findChild<M_SelectView*>();
    QStringList inOverview;
    // The names come from the whole application, and the overview is only part of it. A name is
    // kept if the overview has a widget called that.
    for (const QString& name : qAsConst(restyled.names))
        if (overview->findChild<QWidget*>(name))
            inOverview << name;
    // A QSet has no fixed order. Sorted, the failure message is the same on each run.
    std::sort(inOverview.begin(), inOverview.end());
    QVERIFY2(inOverview.isEmpty(), qPrintable(inOverview.join(QLatin1Char(' '))));
    // Frames and labels are numbered from 1. The last number in the colour is its alpha: 0 leaves
    // the frame invisible. This shows that the early refresh did happen, since skipping it would
    // also give an empty list above.
    for (int k = 1; k <= 6; ++k) {
        QVERIFY(overview->linkFrame(k)->styleSheet().contains(QLatin1String("rgba(185, 107, 28, 0)")));
        QVERIFY(overview->linkLabel(k)->isHidden());
    }
}

// The forms' rgb(r, g, b, a) colours, which Qt ignores, made every start print
// some 180 style warnings; the program's filter keeps them off the terminal and
// lets its own diagnostics through.
void TestWindow::startPrintsNoColourWarnings()
{
    // The recorder goes in first and the filter on top of it. install() returning recordPassed
    // shows that the filter replaced it, and so has it as the handler to pass messages to.
    passedFilter.clear();
    behindFilter = qInstallMessageHandler(recordPassed);
    QVERIFY(logfilter::install() == &recordPassed);
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // The counter-check: a filter that dropped everything would also leave no colour warnings.
        // This one has to arrive.
        qWarning("own diagnostic");
    }
    // Takes out the filter and the recorder in one step by going back to the handler below both.
    // The window is destroyed by then, so messages from its destructor went through the filter as
    // well.
    qInstallMessageHandler(behindFilter);
    const QStringList colours = passedFilter.filter(QStringLiteral("QCssParser"));
    // Shows the number of warnings and the first of them. value(0) gives an empty string for an
    // empty list, where at(0) would not be allowed.
    QVERIFY2(colours.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(colours.size()).arg(colours.value(0))));
    QVERIFY(passedFilter.contains(QStringLiteral("own diagnostic")));
}

void TestWindow::colourWarningFilter_data()
{
    // The message type travels as an int, which QtTest can hold in a column without a metatype
    // declaration for the enum. colourWarningFilter() casts it back.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dropped");
    // The common start of the dropped messages. The rows vary the colour after it, with and
    // without blanks and with alpha 0 and 200, so a match on one exact text would not pass. The
    // rows expected to get through differ in one respect each: the opposite complaint, another
    // type, another text.
    const QString noAlpha = QStringLiteral("QCssParser::parseColorValue: Specified color without alpha value but alpha given: ");
    QTest::newRow("rgb with alpha 0") << int(QtWarningMsg) << noAlpha + "'rgb 211, 211, 211,0'" << true;
    QTest::newRow("rgb with alpha 0, spaced") << int(QtWarningMsg) << noAlpha + "'rgb 83, 26, 26, 0'" << true;
    QTest::newRow("rgb with alpha 200") << int(QtWarningMsg) << noAlpha + "'rgb 0,0,0,200'" << true;
    QTest::newRow("rgba without alpha")
        << int(QtWarningMsg)
        << QStringLiteral("QCssParser::parseColorValue: Specified color with alpha value but no alpha given: 'rgba 1, 2, 3'")
        << false;
    QTest::newRow("same text, not a warning") << int(QtDebugMsg) << noAlpha + "'rgb 211, 211, 211,0'" << false;
    QTest::newRow("other style warning") << int(QtWarningMsg) << QStringLiteral("Could not parse application stylesheet")
                                         << false;
    QTest::newRow("own diagnostic") << int(QtWarningMsg) << QStringLiteral("[chartview.cpp:95] this Chartview") << false;
}

void TestWindow::colourWarningFilter()
{
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(bool, dropped);
    QCOMPARE(logfilter::isFormColourWarning(QtMsgType(type), message), dropped);
}

void TestWindow::startState()
{
    // The state is checked twice. What the constructor sets is compared before show(); what
    // depends on being on screen is compared after it, as isVisible() is false for every child of
    // a window that is not shown.
    MainWindow window;
    MainWindowProbe probe(&window);

    QCOMPARE(window.windowTitle(), QStringLiteral("Brelt Control V3.0.2"));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QCOMPARE(probe.currentPage(), static_cast<QWidget*>(probe.selectView()));
    QCOMPARE(probe.currentStrip(), static_cast<QWidget*>(probe.levelStrip()));
    QCOMPARE(probe.connected(), 0);
    QCOMPARE(probe.transport(), -1);
    QVERIFY(probe.serialScan());
    QVERIFY(!probe.initialising());
    QVERIFY(!probe.watchdog()->isActive());
    QVERIFY(!probe.heartbeat()->isActive());
    // The length is given so that both bytes are compared as they are. They are the same two bytes
    // that follow F7 in the "identity accepted" row of busyAnnounced_data().
    QCOMPARE(QByteArray(DeviceState::deviceId), QByteArray("\x12\x16", 2));

    // Menu bar, left to right, and the system menu.
    const QList<QAction*> bar = window.menuBar()->actions();
    // A menu is in the bar through its menuAction(), so actions and menus can be compared in one
    // list of pointers. The feedback action has its place in the list even though it is invisible.
    const QList<QAction*> expectedBar = {probe.action("connectAction"), probe.action("loadAction"),
                                         probe.action("saveAction"), probe.menu("linkModeMenu")->menuAction(),
                                         probe.action("feedbackAction"), probe.action("dcaAction"),
                                         probe.menu("systemMenu")->menuAction()};
    QCOMPARE(bar, expectedBar);
    const QList<QAction*> system = {probe.action("networkAction"), probe.menu("languageMenu")->menuAction(),
                                    probe.action("aboutAction")};
    QCOMPARE(probe.menu("systemMenu")->actions(), system);
    QVERIFY(!probe.action("feedbackAction")->isVisible());
    // Follows from init(), which sets AllData::linkMode to 0 before the window is built;
    // linkMode() covers 1.
    QVERIFY(probe.action("linkMode12Action")->isChecked());
    QVERIFY(!probe.action("linkMode17Action")->isChecked());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(probe.selectView()->isVisible());
    QVERIFY(probe.levelStrip()->isVisible());
    QVERIFY(!probe.mainView()->isVisible());
    QVERIFY(window.statusBar()->isVisible());
    QVERIFY(!window.statusBar()->isSizeGripEnabled());
    QVERIFY(!probe.busyOverlay()->isVisible());
    QVERIFY(!probe.linkIcon()->isVisible());
    // The five buttons and four labels of the MP3 bar exist from the start and stay hidden until
    // Mp3ShowMode(true).
    for (QWidget* w : probe.mp3Widgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

namespace {

// A status bar widget: its name, or its class for the unnamed spacers.
QString statusName(QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

} // namespace

// The status bar's widgets: left to right in the bar, stacked in that order
// (the permanent link icon first), and in the window's focus chain in the
// order the window has always built them.
void TestWindow::statusBarOrder()
{
    MainWindow window;
    QStatusBar* bar = window.statusBar();
    // The direct children in the order of the parent's list, which is also their stacking order.
    // "QLabel" stands for the two spacers without a name, so the list fixes where they are as
    // well.
    const QStringList stacked = {"linkIcon", "QLabel", "prevButton", "playButton", "nextButton",
                                 "playModeButton", "recordButton", "QLabel", "separatorLabel", "songLabel",
                                 "fileCountLabel", "timeLabel"};
    QStringList children;
    for (QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        children << statusName(w);
    QCOMPARE(children, stacked);

    // The focus chain is a ring through all widgets of the window. The walk starts at the window
    // and ends when it comes round to it, keeping what lies inside the bar. The bar has to be
    // excluded by hand because isAncestorOf() is true for the widget itself.
    QStringList chain;
    QWidget* w = &window;
    do {
        if (w != bar && bar->isAncestorOf(w))
            chain << statusName(w);
        w = w->nextInFocusChain();
    } while (w && w != &window);
    // A widget joins the chain when it gets its place in the window, so this order differs from
    // the stacking: the labels with the count and the time come before the separator, and both
    // spacers come last.
    const QStringList built = {"linkIcon", "prevButton", "playButton", "nextButton", "playModeButton",
                               "recordButton", "fileCountLabel", "timeLabel", "separatorLabel", "songLabel",
                               "QLabel", "QLabel"};
    QCOMPARE(chain, built);
    QWidget* before = window.findChild<QWidget*>(QStringLiteral("busyOverlay"));
    QVERIFY(before);
    // Fixes where the bar's run begins in the ring: directly after the overlay. The list above
    // would not notice a widget of another part put in front of it.
    QCOMPARE(before->nextInFocusChain(), window.findChild<QWidget*>(QStringLiteral("linkIcon")));

    // Shown with the MP3 buttons, the bar reads left to right in stacking order.
    QVERIFY(QMetaObject::invokeMethod(&window, "Mp3ShowMode", Q_ARG(bool, true)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList leftToRight;
    // Below any position inside the bar, so a first widget at x = 0 passes too. Each further
    // widget must start to the right of the one before it.
    int x = -1;
    for (QWidget* item : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden widgets have no meaningful position. The link icon is a permanent widget, which a
        // status bar places at its right end although it is first in the stacking, so the rising x
        // does not hold for it.
        if (!item->isVisible() || item->objectName() == QLatin1String("linkIcon"))
            continue;
        QVERIFY2(item->x() > x, qPrintable(statusName(item)));
        x = item->x();
        leftToRight << statusName(item);
    }
    // Without these two checks the loop would also pass if it had skipped everything.
    QVERIFY(leftToRight.contains(QStringLiteral("prevButton")));
    QVERIFY(leftToRight.contains(QStringLiteral("timeLabel")));
}

void TestWindow::captions_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("chineseChecked");
    QTest::addColumn<bool>("englishChecked");

    // connect, load, save, link-mode menu, 1/2, 1/7, DCA, system menu, network,
    // language menu, Chinese, English, about
    QTest::newRow("Chinese") << ":/translations/ch.qm" << 0
                             << QStringList{"连接", "用户模式调用", "用户模式保存", "联调模式", "1/2(联调)",
                                            "1/7(联调)", "DCA编组", "系统设定", "网络设置...", "语言", "中文",
                                            "英文", "关于..."}
                             << true << false;
    // The source captions differ from the Chinese catalogue in the two link modes, "1/2联调" against
    // "1/2(联调)". That is how the last row can tell an empty translator from a loaded Chinese one.
    QTest::newRow("English") << ":/translations/en.qm" << 1
                             << QStringList{"Connect", "Mode Call", "Mode Save", "Link Mode", "1/2(LINK)",
                                            "1/7(LINK)", "Assignment DCA", "SystemSettings", "Network...",
                                            "Language", "Chinese", "English", "About..."}
                             << false << true;
    // An index other than 0 and 1: empty translator, source captions.
    QTest::newRow("empty translator") << "" << 2
                                      << QStringList{"连接", "用户模式调用", "用户模式保存", "联调模式",
                                                     "1/2联调", "1/7联调", "DCA编组", "系统设定",
                                                     "网络设置...", "语言", "中文", "英文", "关于..."}
                                      << false << false;
}

// Reads the captions in the order captions_data() lists them. languageSwitch() relies on the
// connect caption being first.
static QStringList menuTexts(const MainWindowProbe& probe)
{
    return {probe.action("connectAction")->text(),   probe.action("loadAction")->text(),
            probe.action("saveAction")->text(),      probe.menu("linkModeMenu")->title(),
            probe.action("linkMode12Action")->text(), probe.action("linkMode17Action")->text(),
            probe.action("dcaAction")->text(),       probe.menu("systemMenu")->title(),
            probe.action("networkAction")->text(),   probe.menu("languageMenu")->title(),
            probe.action("chineseAction")->text(),   probe.action("englishAction")->text(),
            probe.action("aboutAction")->text()};
}

void TestWindow::captions()
{
    QFETCH(QString, catalogue);
    QFETCH(int, index);
    QFETCH(QStringList, texts);
    QFETCH(bool, chineseChecked);
    QFETCH(bool, englishChecked);

    MainWindow window;
    MainWindowProbe probe(&window);
    // Any index goes to setTranslator() unchanged. With 2 neither language entry may be checked,
    // and languageIndex() has to give 2 back.
    Language language(&window, catalogue, index);
    // The change of language reaches the window as a posted event, so the comparison is repeated
    // until it holds or times out. Once it holds, the checks below can compare at once.
    QTRY_COMPARE(menuTexts(probe), texts);
    QCOMPARE(probe.action("feedbackAction")->text(), index == 1 ? QStringLiteral("Feedback") : QStringLiteral("反馈抑制"));
    QCOMPARE(probe.action("chineseAction")->isChecked(), chineseChecked);
    QCOMPARE(probe.action("englishAction")->isChecked(), englishChecked);
    QCOMPARE(probe.languageIndex(), index);
}

void TestWindow::languageSwitch()
{
    MainWindow window;
    MainWindowProbe probe(&window);
    Language language(&window, QStringLiteral(":/translations/ch.qm"), 0);
    // The actions keep their identity through a switch; it is their texts that change. So the
    // pointers can be fetched once.
    QAction* english = probe.action("englishAction");
    QAction* chinese = probe.action("chineseAction");
    QTRY_COMPARE(probe.action("connectAction")->text(), QStringLiteral("连接"));

    english->trigger();
    QTRY_COMPARE(menuTexts(probe).first(), QStringLiteral("Connect"));
    QTRY_COMPARE(probe.menu("systemMenu")->title(), QStringLiteral("SystemSettings"));
    QCOMPARE(probe.languageIndex(), 1);
    QCOMPARE(WorkDir::iniValue(QStringLiteral("language")), QStringLiteral("1"));
    QVERIFY(english->isChecked() && !chinese->isChecked());

    // English again: reloaded, nothing written.
    IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("language"), QStringLiteral("kept"));
    // "kept" is no valid index and so marks the file: if the action wrote anything, the marker
    // would be gone.
    english->trigger();
    // There is no signal for something not happening, so the test lets the event loop run for a
    // short time and then looks at the file.
    QTest::qWait(testtime::quiet(50));
    QCOMPARE(WorkDir::iniValue(QStringLiteral("language")), QStringLiteral("kept"));
    QCOMPARE(probe.action("connectAction")->text(), QStringLiteral("Connect"));

    chinese->trigger();
    QTRY_COMPARE(probe.action("connectAction")->text(), QStringLiteral("连接"));
    QTRY_COMPARE(probe.action("linkMode12Action")->text(), QStringLiteral("1/2(联调)"));
    QCOMPARE(probe.languageIndex(), 0);
    QCOMPARE(WorkDir::iniValue(QStringLiteral("language")), QStringLiteral("0"));

    // Chinese while Chinese: nothing at all.
    IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("language"), QStringLiteral("kept"));
    // The captions are not looked at here, as they are Chinese before and after; the marker in the
    // file is what would show a second switch.
    chinese->trigger();
    QTest::qWait(testtime::quiet(50));
    QCOMPARE(WorkDir::iniValue(QStringLiteral("language")), QStringLiteral("kept"));
}

void TestWindow::sceneDialogFollowsLanguage_data()
{
    QTest::addColumn<int>("mode");
    // The three texts are in the order in which the lambda in sceneDialogFollowsLanguage() reads
    // them. Title and PC button differ between loading and saving, the mode button does not, so
    // both modes are needed to cover the texts.
    QTest::addColumn<QStringList>("english"); // title, PC button, first mode button
    QTest::addColumn<QStringList>("chinese");
    QTest::newRow("load") << int(Load_Save::LoadMode)
                          << QStringList{QStringLiteral("Load"), QStringLiteral("Import from computer"), QStringLiteral("Mode 1")}
                          << QStringList{QStringLiteral("调用"), QStringLiteral("从电脑导入"), QStringLiteral("模式 1")};
    QTest::newRow("save") << int(Load_Save::SaveMode)
                          << QStringList{QStringLiteral("Save"), QStringLiteral("Save to PC"), QStringLiteral("Mode 1")}
                          << QStringList{QStringLiteral("保存"), QStringLiteral("导出到电脑"), QStringLiteral("模式 1")};
}

// Every caption of the open scene dialog follows a language switch.
void TestWindow::sceneDialogFollowsLanguage()
{
    QFETCH(int, mode);
    QFETCH(QStringList, english);
    QFETCH(QStringList, chinese);
    MainWindow window;
    MainWindowProbe probe(&window);
    Language language(&window, QStringLiteral(":/translations/ch.qm"), 0);
    Load_Save* scenes = window.scenes();
    QVERIFY(scenes);
    scenes->setMode(mode);
    scenes->show();
    // A lambda, because QTRY_COMPARE evaluates its first argument again on each try and has to see
    // the present captions, not a copy from before the switch.
    const auto captions = [scenes] {
        return QStringList{scenes->windowTitle(), scenes->modeButton(Load_Save::PcButton)->text(),
                           scenes->modeButton(0)->text()};
    };
    QTRY_COMPARE(captions(), chinese);

    // There and back again: a caption that is set once and then forgotten would pass the first
    // comparison and fail the second.
    probe.action("englishAction")->trigger();
    QTRY_COMPARE(captions(), english);
    probe.action("chineseAction")->trigger();
    QTRY_COMPARE(captions(), chinese);
    scenes->close();
}

void TestWindow::dialogsBuiltLaterAsAtStart_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("no catalogue") << QString();
    QTest::newRow("chinese") << QStringLiteral(":/translations/ch.qm");
    QTest::newRow("english") << QStringLiteral(":/translations/en.qm");
}

namespace {

// Window titles and captions of a dialog and everything in it, by object name.
QMap<QString, QString> dialogCaptions(const QWidget* dialog)
{
    // Keyed by object name, so widgets that share a name, or have none, share one entry and the
    // last one read stays in it. That does no harm to the comparison, since both sides are
    // gathered in the same way.
    QMap<QString, QString> out;
    out.insert(QStringLiteral("title"), dialog->windowTitle());
    for (const QWidget* w : dialog->findChildren<QWidget*>()) {
        QString s;
        // The three kinds of widget that carry a fixed caption. Anything else, such as an input
        // field, holds data and not a caption and is passed over.
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            s = b->text();
        else if (auto* l = qobject_cast<const QLabel*>(w))
            s = l->text();
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            s = g->title();
        else
            continue;
        out.insert(w->objectName(), s);
    }
    return out;
}

// Puts the dialog's name in front, as in "dialog/title", since each dialog has a title entry and
// may use the same widget names as another. Without it, later dialogs would overwrite the entries
// of earlier ones.
QMap<QString, QString> dialogCaptions(const QList<const QWidget*>& dialogs)
{
    QMap<QString, QString> out;
    for (const QWidget* d : dialogs) {
        const QMap<QString, QString> one = dialogCaptions(d);
        for (auto it = one.cbegin(); it != one.cend(); ++it)
            out.insert(d->objectName() + QLatin1Char('/') + it.key(), it.value());
    }
    return out;
}

} // namespace

// The scene, DCA and feedback dialogs, built on first use after the start-up's
// catalogue, show what dialogs built before it show: their forms' captions
// while no language change has come, else those that the change sets (their
// own handlers and the window's retranslate()).
void TestWindow::dialogsBuiltLaterAsAtStart()
{
    QFETCH(QString, catalogue);
    // An empty path means that no language change takes place at all: nothing is installed and no
    // event is sent, and the call still counts as a success.
    const auto install = [&catalogue](Catalogue* translator) {
        if (catalogue.isEmpty())
            return true;
        if (!translator->load(catalogue))
            return false;
        QCoreApplication::installTranslator(translator);
        // Delivers the posted LanguageChange events at once, so the dialogs' own handlers have run
        // before the captions are read. Waiting for the event loop would leave the moment open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        return true;
    };
    QMap<QString, QString> expected;
    {
        // The reference: all three dialogs exist before the catalogue is installed, so they get
        // their captions through the language change. The host is a plain parent, not a main
        // window, and the part the window plays in a switch is done by hand below.
        QWidget host;
        Load_Save scenes(&host);
        DCA dca(&host);
        M_FeedBackDialog feedback(AllData::FirstFeedback, &host);
        Catalogue translator;
        QVERIFY(install(&translator));
        // Without a catalogue the dialogs have to stay as their forms made them, so calling
        // retranslate() there would spoil the reference.
        if (!catalogue.isEmpty()) {
            scenes.retranslate();
            dca.retranslate();
            feedback.retranslate();
        }
        expected = dialogCaptions({&scenes, &dca, &feedback});
        // The captions are copied by now. The catalogue is taken out and the events that follow
        // are delivered, so the window below starts from source captions and gets no event left
        // over from this block.
        QCoreApplication::removeTranslator(&translator);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    // The same steps in the other order: window, catalogue, and then the dialogs, which the three
    // calls below build on first use. They have missed the language change and must show the same
    // captions all the same.
    MainWindow late;
    Catalogue translator;
    QVERIFY(install(&translator));
    const QMap<QString, QString> shown =
        dialogCaptions({late.scenes(), late.dcaGroups(), late.feedbackSuppressor()});
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Guards against an empty comparison: if the gathering found next to nothing, equal maps would
    // prove nothing.
    QVERIFY(expected.size() > 100);
    QCOMPARE(shown.size(), expected.size());
    // Equal sizes and a match for each expected key mean equal maps. The key is part of both
    // strings, so a failure names the widget; a key that is missing from shown gives an empty
    // value and fails as well.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(qPrintable(it.key() + QLatin1String(" = ") + shown.value(it.key())),
                 qPrintable(it.key() + QLatin1String(" = ") + it.value()));
}

void TestWindow::enterInterface_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<bool>("workspace");
    QTest::addColumn<int>("channel"); // DeviceState::currentChannel afterwards
    QTest::addColumn<bool>("dcaShown");

    // The channel that enterInterface() sets before the call. Rows with this value expect the
    // number to be refused without a trace.
    const int before = 5;
    // The rows sit on the edges of the ranges: 0 and 21 open the workspace, 22 and 36 do nothing,
    // 37 and 42 open the DCA dialog, 43 does nothing. -37 shows that a negative number is not
    // taken for its positive counterpart.
    QTest::newRow("0") << 0 << true << 0 << false;
    QTest::newRow("21") << 21 << true << 21 << false;
    QTest::newRow("-1") << -1 << false << before << false;
    QTest::newRow("-37") << -37 << false << before << false;
    QTest::newRow("22") << 22 << false << before << false;
    QTest::newRow("36") << 36 << false << before << false;
    QTest::newRow("37") << 37 << false << 37 << true;
    QTest::newRow("42") << 42 << false << 42 << true;
    QTest::newRow("43") << 43 << false << before << false;
}

void TestWindow::enterInterface()
{
    QFETCH(int, num);
    QFETCH(bool, workspace);
    QFETCH(int, channel);
    QFETCH(bool, dcaShown);

    MainWindow window;
    MainWindowProbe probe(&window);
    // Set after the window is built, so that nothing the constructor does to it can get in the
    // way. It must equal "before" in the data function.
    DeviceState::currentChannel = 5;
    QVERIFY(QMetaObject::invokeMethod(&window, "enterInterface", Q_ARG(int, num)));
    QCOMPARE(probe.currentPage(), workspace ? static_cast<QWidget*>(probe.mainView())
                                            : static_cast<QWidget*>(probe.selectView()));
    QCOMPARE(DeviceState::currentChannel, channel);
    // The widget's own state and the dialog's own account of it have to agree; navigationSignals()
    // shows that the window depends on isShown() when it decides whether to open the dialog.
    QCOMPARE(probe.dcaDialog()->isVisible(), dcaShown);
    QCOMPARE(probe.dcaDialog()->isShown(), dcaShown);
}

void TestWindow::navigationSignals()
{
    MainWindow window;
    MainWindowProbe probe(&window);

    // The signals are emitted as if the user had clicked in the page, which tests the connections
    // to the window and not just its slot. Both sources of enterInterface and both ways back to
    // the overview are gone through.
    emit probe.levelStrip()->enterInterface(4);
    QCOMPARE(probe.currentPage(), static_cast<QWidget*>(probe.mainView()));
    QCOMPARE(DeviceState::currentChannel, 4);
    emit probe.levelStrip()->enterMain();
    QCOMPARE(probe.currentPage(), static_cast<QWidget*>(probe.selectView()));
    emit probe.selectView()->enterInterface(17);
    QCOMPARE(probe.currentPage(), static_cast<QWidget*>(probe.mainView()));
    emit probe.mainView()->enterSelectWindow();
    QCOMPARE(probe.currentPage(), static_cast<QWidget*>(probe.selectView()));

    // An open DCA dialog is neither shown again nor moved to the new group.
    emit probe.selectView()->enterInterface(38);
    QVERIFY(probe.dcaDialog()->isShown());
    // DCA numbers start at 37, so 38 is group 38 - 37 = 1.
    QCOMPARE(probe.dcaDialog()->currentGroup(), 1);
    emit probe.levelStrip()->enterInterface(41);
    // 41 would be group 4. The channel follows the click although the open dialog stays at group
    // 1.
    QCOMPARE(DeviceState::currentChannel, 41);
    QCOMPARE(probe.dcaDialog()->currentGroup(), 1);

    // The DCA menu entry shows the dialog without touching the channel.
    probe.dcaDialog()->close();
    QVERIFY(!probe.dcaDialog()->isShown());
    DeviceState::currentChannel = 3;
    probe.action("dcaAction")->trigger();
    QVERIFY(probe.dcaDialog()->isVisible());
    QCOMPARE(DeviceState::currentChannel, 3);

    // Esc (reject) hides it without a close event; the next group opens it again.
    probe.dcaDialog()->reject();
    QVERIFY(!probe.dcaDialog()->isShown());
    // 40 - 37 = 3: the dialog opens again and at the new group, so hiding it by reject() must have
    // reset whatever kept the group fixed while it was open.
    emit probe.selectView()->enterInterface(40);
    QVERIFY(probe.dcaDialog()->isShown());
    QCOMPARE(probe.dcaDialog()->currentGroup(), 3);
}

void TestWindow::switchBackToOverview_data()
{
    // The rows mix the two ways back, input and output channels, and changed and unchanged tables.
    // With changed tables the overview has something to bring up to date, without them it must not
    // paint for nothing either.
    QTest::addColumn<bool>("fromStrip");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("tablesChanged");

    QTest::newRow("home button, input") << false << 3 << false;
    QTest::newRow("home button, output, tables changed") << false << 19 << true;
    QTest::newRow("level strip, input, tables changed") << true << 0 << true;
    QTest::newRow("level strip, main") << true << 21 << false;
}

// Back from an editor the overview and each widget in it are painted once and
// show what the stack switch and a full refresh from the tables show, without
// sending anything.
void TestWindow::switchBackToOverview()
{
    QFETCH(bool, fromStrip);
    QFETCH(int, channel);
    QFETCH(bool, tablesChanged);

    // The tables are static and shared by all tests. They are copied here and written back at the
    // end.
    InputChannelData inputs[AllData::InputCount];
    OutputChannelData outputs[AllData::OutputCount];
    std::copy(std::begin(AllData::inputData), std::end(AllData::inputData), inputs);
    std::copy(std::begin(AllData::outputData), std::end(AllData::outputData), outputs);

    MainWindow window;
    MainWindowProbe probe(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    M_SelectView* overview = probe.selectView();
    // Refreshing sets the values of controls, and a control may answer a new value by sending it
    // to the console. The spies cover the overview and the workspace from here to the end, both
    // rounds included.
    QSignalSpy overviewWrites(overview, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QSignalSpy workspaceWrites(probe.mainView(), SIGNAL(CommunicationWrite(QByteArray,QByteArray)));

    // Run twice, once before the reference and once before the measured return. The table values
    // are constants, so the second run leaves the tables as the first did and both returns have to
    // show the same. The change comes after the page switch, while the overview is hidden, so its
    // widgets cannot have followed it yet.
    auto enterEditor = [&] {
        overview->enterButton(channel)->click();
        QCOMPARE(probe.currentPage(), static_cast<QWidget*>(probe.mainView()));
        if (tablesChanged) {
            AllData::inputData[2].mute = 1;
            AllData::inputData[4].pfl = 1;
            AllData::inputData[5].fader = 97;
            AllData::inputData[6].pan = 20;
            AllData::inputData[7].phantom = 1;
            AllData::inputData[8].assignL = 1;
            AllData::outputData[1].fader = 0;
            AllData::outputData[4].mute = 1;
        }
        QTRY_VERIFY_WITH_TIMEOUT(probe.mainView()->isVisible(), 5000);
        // Posted events and pending paints belong to the way into the editor. Left in the queue,
        // they would be counted with the way back.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };

    // The overview as the plain stack switch and a refresh leave it.
    enterEditor();
    // The plain way: switch the stack, then refresh every control from the tables. It may paint as
    // often as it likes, since nothing is counted yet; what counts is the state it ends in.
    probe.pageStack()->setCurrentWidget(overview);
    overview->refreshAll();
    QCoreApplication::processEvents();
    const OverviewState expected = overviewState(&window, overview);

    enterEditor();
    // Installed after the reference was taken, so its paints are not included.
    PaintCounter counter(overview);
    QMap<QObject*, int> paintsBack;
    {
        // Its own block ends the counting before the repaint and the grab below, which paint the
        // same widgets again.
        SubtreePaints subtree(overview);
        if (fromStrip)
            emit probe.levelStrip()->enterMain();
        else
            probe.mainView()->findChild<QPushButton*>(QStringLiteral("pushButton_home"))->click();
        QCOMPARE(probe.currentPage(), static_cast<QWidget*>(overview));
        // Waits for the first paint and then empties the queue. Without the second step an extra
        // paint still waiting there would be missed and the count of 1 would come too early.
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > 0, 5000);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        paintsBack = subtree.of;
    }
    QCOMPARE(counter.paints, 1);
    // Every widget in it once as well: what one repaint of the overview paints.
    QMap<QObject*, int> paintsOfARepaint;
    {
        // repaint() paints at once, without the event loop, so the block holds exactly one paint
        // of the overview with everything it draws.
        SubtreePaints subtree(overview);
        overview->repaint();
        paintsOfARepaint = subtree.of;
    }
    // Besides, the paint back paints what lies under the level meters: they
    // show a copy of it, taken anew from that paint after being hidden, and
    // cover it in a repaint.
    const QList<LevelMeter*> meters = overview->findChildren<LevelMeter*>();
    // The two sets are compared in both directions. This loop takes the widgets painted on the way
    // back but not in the repaint, and accepts them only if they lie under a visible meter.
    for (QObject* o : paintsBack.keys()) {
        if (paintsOfARepaint.contains(o))
            continue;
        auto* w = qobject_cast<QWidget*>(o);
        QVERIFY(w);
        // Widgets may have different parents, so both rectangles are brought into the overview's
        // coordinates first. For example, a label at (0,0) of 30 x 20 and a meter at (20,10) of 10
        // x 80 overlap in x 20 to 29 and y 10 to 19, so the label may be painted.
        const QRect at(w->mapTo(overview, QPoint(0, 0)), w->size());
        const bool beneath = std::any_of(meters.cbegin(), meters.cend(), [&](LevelMeter* m) {
            return m->isVisible() && QRect(m->mapTo(overview, QPoint(0, 0)), m->size()).intersects(at);
        });
        QVERIFY2(beneath, qPrintable(w->objectName() + QStringLiteral(" painted back, not in a repaint")));
    }
    // The other direction: a widget the repaint draws but the return did not would still show old
    // pixels.
    for (QObject* o : paintsOfARepaint.keys())
        QVERIFY2(paintsBack.contains(o), qPrintable(o->objectName() + QStringLiteral(" not painted back")));
    for (auto it = paintsBack.cbegin(); it != paintsBack.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()->objectName() + QStringLiteral(" painted %1 times").arg(it.value())));

    // Taken last because grab() paints. The widget lines are compared before the pictures, since a
    // differing line says what is wrong and a differing picture only that something is.
    const OverviewState shown = overviewState(&window, overview);
    QCOMPARE(shown.widgets, expected.widgets);
    QCOMPARE(shown.picture, expected.picture);
    QCOMPARE(overviewWrites.count(), 0);
    QCOMPARE(workspaceWrites.count(), 0);

    // Puts back the tables saved at the start, so the next row and the tests after it do not see
    // the muted and moved channels.
    std::copy(std::begin(inputs), std::end(inputs), AllData::inputData);
    std::copy(std::begin(outputs), std::end(outputs), AllData::outputData);
}

void TestWindow::interfaceEnabledOnlyWhileConnected()
{
    MainWindow window;
    MainWindowProbe probe(&window);

    // Without a connection the signal has no effect. Disabling the window in that state would lock
    // the user out of the menu that connects.
    emit probe.mainView()->interfaceEnabled(false);
    QVERIFY(window.isEnabled());
    probe.enter(MainWindowProbe::Step::Online);
    emit probe.mainView()->interfaceEnabled(false);
    QVERIFY(!window.isEnabled());
    emit probe.mainView()->interfaceEnabled(true);
    QVERIFY(window.isEnabled());
}

void TestWindow::busyAnnounced_data()
{
    using Step = MainWindow::LinkStep;
    // The steps are stored as int, like the message types in colourWarningFilter_data(), and cast
    // back in the test.
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QByteArray>("input"); // console payload in hex, a named payload, or @slot(arg)
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("edges"); // busyChanged, in order

    const QStringList none;
    const QStringList on{"busy"};
    const QStringList off{"free"};
    // Takes the steps as the enum, so a row cannot swap a step for some other number, and does the
    // casts in one place.
    const auto row = [](const char* name, Step from, bool serial, const char* input, Step to, const QStringList& edges) {
        QTest::newRow(name) << int(from) << serial << QByteArray(input) << int(to) << edges;
    };
    row("connect", Step::Idle, false, "@Actoin_Connect", Step::Searching, on);
    // The argument decides: -2 ends the search, while -1 is one candidate that failed and the
    // search goes on with the overlay up, so nothing is announced.
    row("tcp refused", Step::Searching, false, "@CommInitStatus(-2)", Step::Idle, off);
    row("serial candidate fails", Step::Searching, false, "@CommInitStatus(-1)", Step::Searching, none);
    row("tcp open", Step::Searching, false, "@CommInitStatus(2)", Step::Identifying, none);
    // The next two rows differ in the last byte alone: 12 16 is the device's identity, 12 15 is
    // not, and the connection is given up.
    row("identity accepted", Step::Identifying, false, "F7 12 16", Step::Requesting, none);
    row("wrong identity", Step::Identifying, false, "F7 12 15", Step::Idle, off);
    row("connected", Step::Requesting, false, "F1 F0 7F", Step::Loading, none);
    row("refused", Step::Requesting, false, "F1 F0 7E", Step::Idle, off);
    // The same slot and the same step with a different transport: on serial the search goes on to
    // another candidate, on TCP it is over.
    row("watchdog on a serial candidate", Step::Requesting, true, "@CommunicationDetection", Step::Searching, none);
    row("watchdog on tcp", Step::Requesting, false, "@CommunicationDetection", Step::Idle, off);
    row("end of dump", Step::Loading, false, "dump", Step::Online, off);
    // While loading, a report from the DSP must not start a second wait; the same bytes in the
    // Online step, further down, do start one.
    row("dsp ready while loading", Step::Loading, false, "F1 00 7F", Step::Loading, none);
    row("dsp starting while loading", Step::Loading, false, "F1 00 00", Step::Loading, none);
    row("effect section while loading", Step::Loading, false, "effect section", Step::Loading, none);
    row("update failed while loading", Step::Loading, false, "F1 F2 7E", Step::Idle, off);
    row("watchdog while loading", Step::Loading, false, "@CommunicationDetection", Step::Idle, off);
    row("dsp ready while online", Step::Online, false, "F1 00 7F", Step::AwaitingState, on);
    row("dsp starting while online", Step::Online, false, "F1 00 00", Step::AwaitingState, on);
    row("recall", Step::Online, false, "@awaitState(false)", Step::AwaitingState, on);
    row("upload", Step::Online, false, "@awaitState(true)", Step::AwaitingUpload, on);
    row("dsp ready while a state is awaited", Step::AwaitingState, false, "F1 00 7F", Step::AwaitingState, none);
    row("recalled state", Step::AwaitingState, false, "recalled state", Step::Online, off);
    row("uploaded state", Step::AwaitingUpload, false, "dump", Step::Online, off);
    row("second dump", Step::Online, false, "dump", Step::Online, none);
    row("effect section while online", Step::Online, false, "effect section", Step::Online, none);
    // From Online to Idle the overlay was not up before and is not up afterwards, so the last
    // three rows expect no announcement even though the connection ends.
    row("update failed while online", Step::Online, false, "F1 F2 7E", Step::Idle, none);
    row("serial lost while online", Step::Online, true, "@CommunicationCheckout(-3)", Step::Idle, none);
    row("disconnect", Step::Online, false, "@Actoin_Connect", Step::Idle, none);
}

// Each input of the session announces the overlay's coming and going once, and
// the window waits exactly while it is up: in every step but Idle and Online.
void TestWindow::busyAnnounced()
{
    using Step = MainWindow::LinkStep;
    QFETCH(int, from);
    QFETCH(bool, serial);
    QFETCH(QByteArray, input);
    QFETCH(int, to);
    QFETCH(QStringList, edges);

    MainWindow window;
    MainWindowProbe probe(&window);
    probe.enter(Step(from), serial);
    QCOMPARE(int(probe.step()), from);
    // Created after enter(), so the announcements made on the way to the starting step are not
    // recorded.
    QSignalSpy busy(&window, SIGNAL(busyChanged(bool)));
    {
        const MainWindowProbe::LinkMute mute(&window);
        PromptRecorder boxes;
        QByteArray payload;
        // The three names stand for payloads too long to write in a row: a short header followed
        // by as many filler bytes as the section has. Everything else that does not begin with @
        // is hex, and fromHex() skips the blanks in it.
        if (input == "dump")
            payload = QByteArray::fromHex("F200") + QByteArray(AllData::StateDumpSizeExtra, char(0));
        else if (input == "recalled state")
            payload = QByteArray::fromHex("F30107") + QByteArray(AllData::StateDumpSizeExtra, char(0));
        else if (input == "effect section")
            payload = QByteArray::fromHex("F2A00F00") + QByteArray(AllData::FxSectionSize, char(1));
        else if (!input.startsWith('@'))
            payload = QByteArray::fromHex(input);
        // Takes "@slot(arg)" apart. In "@CommInitStatus(-2)" the bracket is at 15 and the size is
        // 19, so the slot is mid(1, 14) and the argument mid(16, 2), which is "-2". Without a
        // bracket indexOf() gives -1, mid(1, -1) takes the rest and the argument stays empty.
        const int open = input.indexOf('(');
        const QByteArray slot = input.mid(1, open < 0 ? -1 : open - 1);
        const QByteArray arg = open < 0 ? QByteArray() : input.mid(open + 1, input.size() - open - 2);
        // A payload goes in where console data arrives, anything else straight to the slot.
        // invokeMethod() needs the exact argument type, so true and false are sent as bool and
        // other arguments as int. It returns false for an unknown slot, so a misspelt row fails
        // here.
        if (!payload.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(&window, "CommunicationData", Q_ARG(QByteArray, payload)));
        else if (arg.isEmpty())
            QVERIFY(QMetaObject::invokeMethod(&window, slot.constData()));
        else if (arg == "true" || arg == "false")
            QVERIFY(QMetaObject::invokeMethod(&window, slot.constData(), Q_ARG(bool, arg == "true")));
        else
            QVERIFY(QMetaObject::invokeMethod(&window, slot.constData(), Q_ARG(int, arg.toInt())));
    }
    QCOMPARE(int(probe.step()), to);
    QStringList announced;
    // Each entry is one emission in order, so a repeated "busy" would show as a second item and
    // not be lost in a final state.
    for (const QList<QVariant>& b : busy)
        announced << (b.at(0).toBool() ? QStringLiteral("busy") : QStringLiteral("free"));
    QCOMPARE(announced, edges);
    const bool waits = to != int(Step::Idle) && to != int(Step::Online);
    QCOMPARE(probe.overlayShown(), waits);
    QCOMPARE(window.isEnabled(), !waits);
}

void TestWindow::overlayCoversWindow()
{
    MainWindow window;
    MainWindowProbe probe(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The overlay comes up with the step, not with show(): startState() finds it hidden in a
    // window that is shown and idle.
    probe.enter(MainWindowProbe::Step::Searching);
    QLabel* overlay = probe.busyOverlay();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->text(), QStringLiteral("正在连接，请稍等。"));
    QCOMPARE(overlay->geometry(), window.rect());
    // The last child is the topmost one. Any other place would let a later widget stick out of the
    // overlay.
    QCOMPARE(window.children().last(), static_cast<QObject*>(overlay));

    // Only the event is sent; the window keeps its real size. So the overlay must take the size
    // from the event, and 1234 x 777 is unlikely to match by chance.
    QResizeEvent resize(QSize(1234, 777), window.size());
    QCoreApplication::sendEvent(&window, &resize);
    QCOMPARE(overlay->geometry(), QRect(0, 0, 1234, 777));
}

void TestWindow::mp3Commands_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modeBefore");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<QString>("image"); // play-mode face afterwards

    // The lengths are given because a plain C string would end at the zero byte: "\xFE\x00" would
    // lose its second byte.
    QTest::newRow("previous") << 0 << 1 << QByteArray("\xFE\x00", 2) << 1 << "cycle";
    QTest::newRow("play") << 1 << 1 << QByteArray("\xFE\x02", 2) << 1 << "cycle";
    QTest::newRow("next") << 2 << 1 << QByteArray("\xFE\x01", 2) << 1 << "cycle";
    QTest::newRow("record") << 4 << 1 << QByteArray("\xFE\x03", 2) << 1 << "cycle";
    // The mode goes round 1, 2, 3, 1, and the payload carries the new mode, not the step. 0, the
    // value init() sets, counts as unknown and leads to 1.
    QTest::newRow("mode from unknown") << 3 << 0 << QByteArray("\xFE\x04\x01", 3) << 1 << "cycle";
    QTest::newRow("mode 1 to 2") << 3 << 1 << QByteArray("\xFE\x04\x02", 3) << 2 << "repeat";
    QTest::newRow("mode 2 to 3") << 3 << 2 << QByteArray("\xFE\x04\x03", 3) << 3 << "shuffling";
    QTest::newRow("mode 3 to 1") << 3 << 3 << QByteArray("\xFE\x04\x01", 3) << 1 << "cycle";
}

void TestWindow::mp3Commands()
{
    QFETCH(int, button);
    QFETCH(int, modeBefore);
    QFETCH(QByteArray, payload);
    QFETCH(int, modeAfter);
    QFETCH(QString, image);

    MainWindow window;
    MainWindowProbe probe(&window);
    // Set after the window is built, so the click is the first thing to use it. The mode the test
    // expects is derived from this value.
    AllData::mp3PlayMode = modeBefore;
    QSignalSpy spy(&window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    QSignalSpy once(&window, SIGNAL(IoWrite(QByteArray)));
    probe.mp3Button(button)->click();
    // The transport buttons go out once, unacknowledged (frame id 0); the play
    // mode, an absolute value, waits for its acknowledgement.
    const bool acked = button == 3;
    // Both spies are compared, so a command sent by both ways fails as well as one sent by the
    // wrong way. These checks also make sure that at(0) below has an entry to read.
    QCOMPARE(spy.count(), acked ? 1 : 0);
    QCOMPARE(once.count(), acked ? 0 : 1);
    const QByteArray frame = (acked ? spy.at(0).at(1) : once.at(0).at(0)).toByteArray();
    QCOMPARE(shelltest::payloadOf(frame), payload);
    if (acked) {
        // The four bytes the sender will compare with the answer. The last is byte 6 of the frame,
        // its id, which ties the acknowledgement to this very frame.
        const QByteArray check = spy.at(0).at(0).toByteArray();
        QCOMPARE(check.size(), 4);
        QCOMPARE(check.at(3), frame.at(6));
    } else {
        QCOMPARE(frame.at(6), '\0');
    }
    QCOMPARE(AllData::mp3PlayMode, modeAfter);
    // The face is checked for every button: the four that do not change the mode must leave its
    // picture alone.
    const QString sheet = probe.mp3Button(3)->styleSheet();
    QVERIFY2(sheet.contains(QStringLiteral("image/%1.png").arg(image)), qPrintable(sheet));
    QVERIFY(sheet.contains(QStringLiteral("image/%1_hover.png").arg(image)));
    QVERIFY(sheet.contains(QLatin1String("width:26px")));
}

void TestWindow::mp3Faces()
{
    MainWindow window;
    MainWindowProbe probe(&window);
    QToolButton* play = probe.mp3Button(1);
    QToolButton* record = probe.mp3Button(4);
    QToolButton* mode = probe.mp3Button(3);

    struct Face { int status; const char* playTip; const char* playImage; const char* recordTip; const char* recordImage; };
    // Status 1 is the one where the play button offers a pause, 3 the one where the record button
    // does; 2 and 4 show both in their resting face. Status 1 comes a second time after 3 and 2,
    // to show that the face depends on the status and not on what came before.
    const Face faces[] = {
        {1, "暂停", "pause", "录音", "record"},
        {3, "播放", "play", "暂停", "record_stop"},
        {2, "播放", "play", "录音", "record"},
        {1, "暂停", "pause", "录音", "record"},
        {4, "播放", "play", "录音", "record"},
    };
    for (const Face& f : faces) {
        QVERIFY(QMetaObject::invokeMethod(&window, "Mp3CurrentStatus", Q_ARG(int, f.status)));
        QCOMPARE(play->toolTip(), QString::fromUtf8(f.playTip));
        QVERIFY(play->styleSheet().contains(QStringLiteral("image/%1.png").arg(QLatin1String(f.playImage))));
        QCOMPARE(record->toolTip(), QString::fromUtf8(f.recordTip));
        QVERIFY(record->styleSheet().contains(QStringLiteral("image/%1.png").arg(QLatin1String(f.recordImage))));
    }
    // Out-of-range values change nothing.
    const QString playSheet = play->styleSheet();
    const QString modeSheet = mode->styleSheet();
    const QString modeTip = mode->toolTip();
    // One above and one below the range each: statuses run from 1 to 4, play modes from 1 to 3.
    // The sheets and the tip saved just before must be the same afterwards.
    QVERIFY(QMetaObject::invokeMethod(&window, "Mp3CurrentStatus", Q_ARG(int, 5)));
    QVERIFY(QMetaObject::invokeMethod(&window, "Mp3CurrentStatus", Q_ARG(int, 0)));
    QVERIFY(QMetaObject::invokeMethod(&window, "Mp3PlayMode", Q_ARG(int, 0)));
    QVERIFY(QMetaObject::invokeMethod(&window, "Mp3PlayMode", Q_ARG(int, 4)));
    QCOMPARE(play->styleSheet(), playSheet);
    QCOMPARE(mode->styleSheet(), modeSheet);
    QCOMPARE(mode->toolTip(), modeTip);

    const char* modeTips[] = {"顺序播放", "单曲循环", "随机播放"};
    // Modes count from 1 and the array from 0, hence m - 1. The last round leaves mode 3.
    for (int m = 1; m <= 3; ++m) {
        QVERIFY(QMetaObject::invokeMethod(&window, "Mp3PlayMode", Q_ARG(int, m)));
        QCOMPARE(mode->toolTip(), QString::fromUtf8(modeTips[m - 1]));
    }

    // Showing the bar shows the five buttons and four labels, nothing else.
    QVERIFY(QMetaObject::invokeMethod(&window, "Mp3ShowMode", Q_ARG(bool, true)));
    // isHidden() and not isVisible(), because this window is not shown: its children are not
    // visible whatever is asked of them, but isHidden() tells whether they were told to show.
    for (QWidget* w : probe.mp3Widgets())
        QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
    QVERIFY(probe.linkIcon()->isHidden());
    QVERIFY(QMetaObject::invokeMethod(&window, "Mp3ShowMode", Q_ARG(bool, false)));
    for (QWidget* w : probe.mp3Widgets())
        QVERIFY(w->isHidden());
    QCOMPARE(probe.mp3Button(0)->toolTip(), QStringLiteral("上一曲"));
    QCOMPARE(probe.mp3Button(2)->toolTip(), QStringLiteral("下一曲"));
}

void TestWindow::linkMode_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("modeBefore");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<QByteArray>("payload"); // empty: nothing sent

    // Declining must leave everything as it was and send nothing. Confirming the mode that is
    // already set still clears the links and sends the command, so the row "same mode confirmed"
    // expects a payload of FC 00.
    QTest::newRow("1/7 declined") << "linkMode17Action" << 0 << false << 0 << QByteArray();
    QTest::newRow("1/7 confirmed") << "linkMode17Action" << 0 << true << 1 << QByteArray("\xFC\x01", 2);
    QTest::newRow("same mode confirmed") << "linkMode12Action" << 0 << true << 0 << QByteArray("\xFC\x00", 2);
    QTest::newRow("1/2 declined") << "linkMode12Action" << 1 << false << 1 << QByteArray();
}

void TestWindow::linkMode()
{
    QFETCH(QString, action);
    QFETCH(int, modeBefore);
    QFETCH(bool, yes);
    QFETCH(int, modeAfter);
    QFETCH(QByteArray, payload);

    // Set before the window is built, as the constructor takes the check marks of the two actions
    // from it; the first comparison below shows that.
    AllData::linkMode = modeBefore;
    MainWindow window;
    MainWindowProbe probe(&window);
    QCOMPARE(probe.action("linkMode17Action")->isChecked(), modeBefore == 1);
    // A pair that points at each other and a channel that points one way. Confirming clears each
    // channel's partner, so the single one must go as well as the pair.
    AllData::inputData[2].linkPartner = 3;
    AllData::inputData[3].linkPartner = 2;
    AllData::inputData[11].linkPartner = 10;
    QSignalSpy spy(&window, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));

    shelltest::BoxSeen box;
    // Has to be set up before trigger(): the box is modal and trigger() returns only after it has
    // been answered.
    shelltest::answerNextBox(yes ? QMessageBox::Yes : QMessageBox::No, &box);
    probe.action(action.toLatin1().constData())->trigger();
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("是否清除现有的联调？"));
    QCOMPARE(box.title, QString());

    QCOMPARE(AllData::linkMode, modeAfter);
    // A checkable action changes its mark on the click itself, before the question. After a
    // refusal the mark must be back at the old mode.
    QCOMPARE(probe.action("linkMode12Action")->isChecked(), modeAfter == 0);
    QCOMPARE(probe.action("linkMode17Action")->isChecked(), modeAfter == 1);
    const int partner = yes ? int(AllData::NoPartner) : 3;
    QCOMPARE(AllData::inputData[2].linkPartner, partner);
    QCOMPARE(AllData::inputData[11].linkPartner, yes ? int(AllData::NoPartner) : 10);
    QCOMPARE(spy.count(), payload.isEmpty() ? 0 : 1);
    if (!payload.isEmpty())
        QCOMPARE(shelltest::payloadOf(spy.at(0).at(1).toByteArray()), payload);
}

void TestWindow::sceneDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("connected");
    QTest::addColumn<int>("mode"); // 0: refused with a box

    QTest::newRow("load offline") << "loadAction" << 0 << 0;
    QTest::newRow("save offline") << "saveAction" << 0 << 0;
    QTest::newRow("load online") << "loadAction" << 1 << 100;
    QTest::newRow("save online") << "saveAction" << 1 << 200;
}

void TestWindow::sceneDialog()
{
    QFETCH(QString, action);
    QFETCH(int, connected);
    QFETCH(int, mode);

    MainWindow window;
    MainWindowProbe probe(&window);
    if (connected)
        probe.enter(MainWindowProbe::Step::Online);
    shelltest::BoxSeen box;
    // Armed only if a box is expected. In the other rows an answer left waiting could close a box
    // of a later test.
    if (mode == 0)
        shelltest::answerNextBox(QMessageBox::Ok, &box);
    probe.action(action.toLatin1().constData())->trigger();
    // The dialog is built on first use, so the pointer may be null when the command is refused; it
    // is tested before isVisible() is called.
    QCOMPARE(probe.sceneDialog() && probe.sceneDialog()->isVisible(), mode != 0);
    if (mode == 0) {
        QVERIFY(box.seen);
        QCOMPARE(box.title, QStringLiteral("Brelt"));
        QCOMPARE(box.text, QStringLiteral("请在联机状态使用!"));
    } else {
        QCOMPARE(probe.sceneDialog()->mode(), mode);
    }
}

void TestWindow::menuDialogTitles()
{
    MainWindow window;
    MainWindowProbe probe(&window);
    Language language(&window, QStringLiteral(":/translations/en.qm"), 1);

    QString networkTitle, aboutTitle, ipLabel;
    // The texts are copied inside the handler, while the dialog is open. trigger() returns after
    // the dialog has closed, and by then it is gone.
    shelltest::handleNextWindow<NetWorkDialog>([&](NetWorkDialog* d) {
        networkTitle = d->windowTitle();
        ipLabel = d->findChild<QLabel*>(QStringLiteral("label_T_IP"))->text();
    });
    probe.action("networkAction")->trigger();
    // "Network" without dots: the title comes from the QLabel context. The dialog's own context in
    // the catalogue holds "Network...", as the rows in catalogues_data() show.
    QCOMPARE(networkTitle, QStringLiteral("Network"));
    QCOMPARE(ipLabel, QStringLiteral("Target IP address："));

    shelltest::handleNextWindow<DAbout>([&](DAbout* d) { aboutTitle = d->windowTitle(); });
    probe.action("aboutAction")->trigger();
    QCOMPARE(aboutTitle, QStringLiteral("About"));
    // Both dialogs are gone after they returned.
    QVERIFY(window.findChildren<NetWorkDialog*>().isEmpty());
    // Each call builds its own dialog and must destroy it, or the window would gather one more
    // child with every opening.
    QVERIFY(window.findChildren<DAbout*>().isEmpty());
}

void TestWindow::networkDialog_data()
{
    QTest::addColumn<QString>("ipBefore");
    QTest::addColumn<QString>("portBefore");
    QTest::addColumn<QString>("typedIp");   // display text set before pressing a button
    QTest::addColumn<QString>("typedPort");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("ipAfter");
    QTest::addColumn<QString>("portAfter");
    QTest::addColumn<QStringList>("said");  // the boxes OK opened; none: the dialog closed

    const QString address = QStringLiteral("请输入完整的目标IP地址！");
    const QString port = QStringLiteral("目标端口号须为1到65535之间的数字，不以0开头！");
    const QString both = address + QLatin1Char('\n') + port;
    const QString good = QStringLiteral(" 10 .   0 .   0 .   2");
    QTest::newRow("ok stores") << "127.0.0.1" << "9" << good << "9000" << true << "10.0.0.2" << "9000" << QStringList();
    QTest::newRow("ok stores the highest port") << "127.0.0.1" << "9" << good << "65535" << true << "10.0.0.2"
                                                << "65535" << QStringList();
    // Anything but a whole dotted quad and a port number: the dialog says what
    // is wrong, stays open and stores nothing, in the run or in the file.
    QTest::newRow("ok refuses an incomplete address and text as port")
        << "127.0.0.1" << "9" << "192 . 168 .     .    " << "x" << true << "127.0.0.1" << "9" << QStringList{both};
    QTest::newRow("ok refuses empty fields") << "127.0.0.1" << "9" << "" << "" << true << "127.0.0.1" << "9"
                                             << QStringList{both};
    QTest::newRow("ok refuses text in the fields")
        << "127.0.0.1" << "9" << "evil;rm-rf~,999.999.999.999192.168.1.1" << "abc99" << true << "127.0.0.1" << "9"
        << QStringList{both};
    QTest::newRow("ok refuses an incomplete address with a good port")
        << "127.0.0.1" << "9" << "192 . 168 .     .    " << "65535" << true << "127.0.0.1" << "9"
        << QStringList{address};
    // The bounds of a valid port: 0 is too low, 70000 and 99999 are too high, 08080 begins with 0
    // and the last is empty. The address is good in all of them, so the box must speak of the port
    // alone.
    for (const char* bad : {"0", "70000", "99999", "08080", ""}) {
        QTest::newRow(qPrintable(QStringLiteral("ok refuses port \"%1\"").arg(QLatin1String(bad))))
            << "127.0.0.1" << "9" << good << bad << true << "127.0.0.1" << "9" << QStringList{port};
    }
    QTest::newRow("cancel keeps") << "127.0.0.1" << "9" << good << "9000" << false << "127.0.0.1" << "9"
                                  << QStringList();
}

void TestWindow::networkDialog()
{
    QFETCH(QString, ipBefore);
    QFETCH(QString, portBefore);
    QFETCH(QString, typedIp);
    QFETCH(QString, typedPort);
    QFETCH(bool, ok);
    QFETCH(QString, ipAfter);
    QFETCH(QString, portAfter);
    QFETCH(QStringList, said);

    AllData::netTarget.ip = ipBefore;
    AllData::netTarget.port = portBefore;
    NetWorkDialog dialog;
    auto* ip = dialog.findChild<QLineEditIP*>(QStringLiteral("lineEdit_net"));
    auto* port = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_num"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(ip && port && buttons);
    QCOMPARE(ip->text(), ip->formatIpText(ipBefore));
    QCOMPARE(port->text(), portBefore);
    QCOMPARE(port->maxLength(), 6);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_T_PORT"))->text(), QStringLiteral("目标端口号："));
    QCOMPARE(dialog.minimumSize(), QSize(330, 150));
    QCOMPARE(dialog.maximumSize(), QSize(330, 150));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));

    // setText() does not ask the validator, so texts the user could not type still get into the
    // fields and the check behind OK is put to the test.
    ip->setText(typedIp);
    port->setText(typedPort);
    dialog.show();
    // Typed into the port field, only digits are taken.
    {
        // A second field with the dialog's validator and length limit: typing is tried out there
        // without touching the text the row has put into the dialog.
        QLineEdit probePort;
        probePort.setValidator(port->validator());
        probePort.setMaxLength(port->maxLength());
        QTest::keyClicks(&probePort, QStringLiteral("abc99"));
        QCOMPARE(probePort.text(), QStringLiteral("99"));
    }
    PromptRecorder boxes;
    buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    // Two faults give one box with two lines, not two boxes, so the list has at most one entry
    // here.
    QCOMPARE(boxes.texts(), said);
    for (const Prompts::Box& b : boxes.boxes)
        QCOMPARE(b.parent, &dialog);
    QCOMPARE(AllData::netTarget.ip, ipAfter);
    QCOMPARE(AllData::netTarget.port, portAfter);
    QCOMPARE(WorkDir::iniValue(QStringLiteral("IP")), ok ? ipAfter : QStringLiteral("127.0.0.1"));
    QCOMPARE(WorkDir::iniValue(QStringLiteral("PORT")), ok ? portAfter : QStringLiteral("9"));
    if (!said.isEmpty()) {
        // Still open, the fields as they were: mended, OK stores.
        QVERIFY(dialog.isVisible());
        // A dialog that has not been finished has the result Rejected, so together with
        // isVisible() this means that OK did not close it.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(ip->text(), typedIp);
        QCOMPARE(port->text(), typedPort);
        ip->setIpText(QStringLiteral("10.0.0.3"));
        port->setText(QStringLiteral("9001"));
        buttons->button(QDialogButtonBox::Ok)->click();
        // Still the same list: the second OK opened no further box.
        QCOMPARE(boxes.texts(), said);
        // The row's values are replaced because the dialog now accepts; the checks at the end
        // apply to rows with and without a refusal.
        ipAfter = QStringLiteral("10.0.0.3");
        portAfter = QStringLiteral("9001");
        QCOMPARE(AllData::netTarget.ip, ipAfter);
        QCOMPARE(AllData::netTarget.port, portAfter);
        QCOMPARE(WorkDir::iniValue(QStringLiteral("IP")), ipAfter);
        QCOMPARE(WorkDir::iniValue(QStringLiteral("PORT")), portAfter);
    }
    QCOMPARE(dialog.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestWindow::aboutText_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("text");

    QTest::newRow("Chinese") << ":/translations/ch.qm" << "版本：3.0.2\n\n型号：Brelt\n\n日期：2023.6.13";
    QTest::newRow("English") << ":/translations/en.qm" << "Versions：3.0.2\n\nModel：Brelt\n\nDate：2023.6.13";
}

void TestWindow::aboutText()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, text);

    MainWindow window; // sets version, model and date
    QTranslator translator;
    // A catalogue that is missing must be reported as such, or the comparison of the text would
    // fail with no hint at the cause.
    QVERIFY(translator.load(catalogue));
    QCoreApplication::installTranslator(&translator);
    // The dialog takes its texts while it is built, so the translator has to be installed before
    // this line and can go right after it.
    DAbout about(&window);
    QCoreApplication::removeTranslator(&translator);

    auto* browser = about.findChild<QTextBrowser*>(QStringLiteral("textBrowser"));
    QVERIFY(browser);
    QCOMPARE(browser->toPlainText(), text);
    QVERIFY(browser->isReadOnly());
    // 255 x 120, taller where the font needs it for the three lines
    QCOMPARE(about.minimumSize(), about.maximumSize());
    // The width is fixed by the program, while the height depends on the font of the machine that
    // runs the test, so it has only a lower bound.
    QCOMPARE(about.minimumWidth(), 255);
    QVERIFY(about.minimumHeight() >= 120);
    QVERIFY(!(about.windowFlags() & Qt::WindowContextHelpButtonHint));
}

void TestWindow::catalogues_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    // The expected texts are what the files themselves hold. Whether the program may get them is
    // the separate column below, so a row can have a text and still not be answered.
    QTest::addColumn<QString>("chinese"); // null: no message in the catalogue
    QTest::addColumn<QString>("english");
    // The program's catalogue answers the contexts its code translates in, and
    // no form's: forms keep their source captions.
    QTest::addColumn<bool>("answered");

    QTest::newRow("USB lost") << "QLabel" << "USB断开 !" << "USB断开！" << "Unable to connect to USB!" << true;
    QTest::newRow("same in Chinese") << "QLabel" << "连接" << "连接" << "Connect" << true;
    QTest::newRow("trailing blank") << "QLabel" << "复制完成! " << "复制完成！" << "COPY DONE!" << true;
    QTest::newRow("leading blank") << "QLabel" << "反相" << " 180 °" << " 180 °" << true;
    QTest::newRow("ascii colon") << "QLabel" << "Q:" << "Q：" << "Q：" << true;
    QTest::newRow("wide colon") << "QLabel" << "Q：" << "Q：" << "Q：" << true;
    QTest::newRow("placeholder") << "QLabel" << "成功保存到效果模式%1!" << "成功保存到效果模式%1!"
                                 << "The data has been successfully save to mode%1!" << true;
    QTest::newRow("channel name") << "QLabel" << "CH7" << "通道7" << "CH7" << true;
    QTest::newRow("longer wording") << "QLabel" << "阀值：" << "压缩阀值：" << "LimitLevel：" << true;
    // The same source text in two contexts with two English wordings: "Network..." in the form's
    // context, "Network" in the one the code uses. A lookup that ignored the context would fail
    // one of the two rows.
    QTest::newRow("dialog title context") << "NetWorkDialog" << "网络设置" << "网络设置" << "Network..." << false;
    QTest::newRow("code context") << "QLabel" << "网络设置" << "网络设置" << "Network" << true;
    QTest::newRow("tool button") << "QToolButton" << "监听" << "监听" << "PFL" << true;
    QTest::newRow("form with Chinese text") << "EFF_View" << "辅助3/4：" << "辅助3：" << "AUX3：" << false;
    QTest::newRow("form typo kept") << "M_SelectView" << "辅助56" << "辅助56" << "AUX5/6" << false;
    QTest::newRow("form ascii colon") << "InputView" << "辅助1：" << "辅助1：" << "AUX1:" << false;
    QTest::newRow("form zero degrees") << "OutputView" << "正相" << "正相" << "0°" << false;
    QTest::newRow("state file errors") << "QLabel" << "数据文件无效!" << "数据文件无效!" << "Invalid data file!" << true;
    // Texts that are in neither file. A null string from translate() is what makes tr() fall back
    // to the source text, which is why mp3Faces() sees the Chinese tooltip.
    QTest::newRow("MP3 tooltip not held") << "MainWindow" << "上一曲" << QString() << QString() << false;
    QTest::newRow("wrong context not held") << "InputView" << "DCA编组" << QString() << QString() << false;
}

void TestWindow::catalogues()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QFETCH(bool, answered);

    // Plain translators, to check the files themselves: every message in them can be reached,
    // forms included.
    QTranslator ch, en;
    QVERIFY(ch.load(QStringLiteral(":/translations/ch.qm")));
    QVERIFY(en.load(QStringLiteral(":/translations/en.qm")));
    QCOMPARE(ch.language(), QStringLiteral("zh_CN"));
    QCOMPARE(en.language(), QStringLiteral("en"));
    // translate() takes C strings. The arrays are named so that the pointers stay good for all the
    // calls below.
    const QByteArray c = context.toUtf8();
    const QByteArray s = source.toUtf8();
    QCOMPARE(ch.translate(c.constData(), s.constData()), chinese);
    QCOMPARE(en.translate(c.constData(), s.constData()), english);

    // The program's own class on the same two files. For a form's context it must answer with a
    // null string although the file has the message, which the checks above have just shown for
    // this row.
    Catalogue programCh, programEn;
    QVERIFY(programCh.load(QStringLiteral(":/translations/ch.qm")));
    QVERIFY(programEn.load(QStringLiteral(":/translations/en.qm")));
    QCOMPARE(programCh.translate(c.constData(), s.constData()), answered ? chinese : QString());
    QCOMPARE(programEn.translate(c.constData(), s.constData()), answered ? english : QString());
}

// Makes a QApplication, which widgets need before the first one is built. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWindow)
#include "tst_shell_window.moc"
