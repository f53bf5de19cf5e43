// Starts the real window against the console emulator on 127.0.0.1, connects and
// saves every page and dialog as a PNG, in Chinese and in English. Beside every
// picture a .txt lists the named widgets drawn in it: name, class, x, y, w, h, text.
//
//   orvek-capture OUTDIR            the window at 1280 x 720, every screen
//   orvek-capture OUTDIR --maximised the maximised window: overview and workspace

#include "alldata.h"
#include "catalogue.h"
#include "e2esupport.h"
#include "inputview.h"
#include "logfilter.h"
#include "mainwindow.h"
#include "outputview.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRegion>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>
#include <QToolButton>
#include <QTranslator>

#include <functional>

namespace {

QString outDir;
QString prefix;
QWidget* mainWindow = nullptr;
int failures = 0;

void settle(int ms = 300)
{
    QTest::qWait(ms);
    QApplication::processEvents();
}

QString oneLine(QString s)
{
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// The room a widget gives its text: font metrics against the contents rect.
int roomOf(QWidget* c)
{
    if (auto* l = qobject_cast<QLabel*>(c)) {
        if (l->wordWrap() || Qt::mightBeRichText(l->text()) || !l->pixmap(Qt::ReturnByValue).isNull())
            return 0;
        return l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent());
    }
    if (auto* b = qobject_cast<QPushButton*>(c)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.features = b->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        if (!b->icon().isNull())
            room -= b->iconSize().width() + 4;
        return room;
    }
    if (auto* b = qobject_cast<QToolButton*>(c)) {
        // What the style adds around empty contents is the button's chrome.
        QStyleOptionToolButton opt;
        opt.initFrom(b);
        opt.toolButtonStyle = Qt::ToolButtonTextOnly;
        opt.features = QStyleOptionToolButton::None;
        const int chrome = b->style()->sizeFromContents(QStyle::CT_ToolButton, &opt, QSize(0, 0), b).width();
        int room = b->width() - chrome;
        if (!b->icon().isNull() && b->toolButtonStyle() != Qt::ToolButtonTextOnly)
            room -= b->iconSize().width() + 4;
        return room;
    }
    if (auto* b = qobject_cast<QRadioButton*>(c)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        return b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
    }
    if (auto* b = qobject_cast<QCheckBox*>(c)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        return b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
    }
    if (auto* box = qobject_cast<QComboBox*>(c)) {
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.editable = box->isEditable();
        opt.frame = box->hasFrame();
        return box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
    }
    return 0;
}

// The texts a widget draws on one line each: a caption, a button's text, every combo item.
QStringList textsOf(QWidget* c)
{
    if (auto* l = qobject_cast<QLabel*>(c))
        return {l->text()};
    if (auto* b = qobject_cast<QAbstractButton*>(c))
        return {b->text()};
    if (auto* box = qobject_cast<QComboBox*>(c)) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    return {};
}

// The ancestor whose edge cuts part of the widget off, up to the window; the edge
// of a scroll area's viewport is meant to cut, so the walk stops there.
QWidget* cuttingAncestor(QWidget* c, QWidget* top)
{
    QRect r(QPoint(0, 0), c->size());
    QWidget* w = c;
    while (w != top && w->parentWidget()) {
        QWidget* p = w->parentWidget();
        r.translate(w->pos());
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p)
                return nullptr;
        if (!QRect(QPoint(0, 0), p->size()).contains(r))
            return p;
        w = p;
    }
    return nullptr;
}

QString nameOf(QWidget* w)
{
    return w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
}

void save(QWidget* w, const QString& name)
{
    if (!w) {
        qWarning("capture: %s not shown", qPrintable(name));
        ++failures;
        return;
    }
    const QString base = outDir + QLatin1Char('/') + prefix + name;
    if (!w->grab().save(base + QStringLiteral(".png"))) {
        ++failures;
        return;
    }
    QFile f(base + QStringLiteral(".txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&f);
    out.setCodec("UTF-8");
    // The window row gives the window's frame on the screen, the next the main window's.
    const QRect frame = w->frameGeometry();
    out << "window\t" << w->metaObject()->className() << '\t' << frame.x() << '\t' << frame.y() << '\t' << w->width()
        << '\t' << w->height() << "\t0\t1\t-\t" << oneLine(w->windowTitle()) << '\n';
    const QRect mainFrame = mainWindow ? mainWindow->frameGeometry() : QRect();
    out << "mainwindow\tMainWindow\t" << mainFrame.x() << '\t' << mainFrame.y() << '\t' << mainFrame.width() << '\t'
        << mainFrame.height() << "\t0\t1\t-\t\n";
    const auto children = w->findChildren<QWidget*>();
    for (QWidget* c : children) {
        if (c->objectName().isEmpty() || !c->isVisibleTo(w) || c->width() <= 0 || c->height() <= 0)
            continue;
        const QStringList texts = textsOf(c);
        const int room = roomOf(c);
        // 1 where a one-line text is wider than the room it has; the widest such text is shown
        QString text = texts.value(0);
        int clipped = 0;
        for (const QString& t : texts) {
            if (t.isEmpty() || room <= 0)
                continue;
            const QStringList lines = t.split(QLatin1Char('\n'));
            for (const QString& line : lines)
                if (c->fontMetrics().horizontalAdvance(line) > room) {
                    clipped = 1;
                    text = t;
                }
        }
        // a text box's lines all within its viewport
        if (auto* te = qobject_cast<QTextEdit*>(c)) {
            text = te->toPlainText();
            if (te->document()->size().height() > te->viewport()->height())
                clipped = 1;
        }
        // 1 where nothing hides part of the widget (a scroll area's edge, a sibling)
        const int whole = c->visibleRegion() == QRegion(c->rect()) ? 1 : 0;
        QWidget* cutBy = cuttingAncestor(c, w);
        const QPoint p = c->mapTo(w, QPoint(0, 0));
        out << c->objectName() << '\t' << c->metaObject()->className() << '\t' << p.x() << '\t' << p.y() << '\t'
            << c->width() << '\t' << c->height() << '\t' << clipped << '\t' << whole << '\t'
            << (cutBy ? nameOf(cutBy) : QStringLiteral("-")) << '\t' << oneLine(text) << '\n';
    }
}

// A visible top-level dialog other than a message box, or nullptr.
QDialog* shownDialog()
{
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* t : tops)
        if (auto* d = qobject_cast<QDialog*>(t))
            if (d->isVisible() && !qobject_cast<QMessageBox*>(d))
                return d;
    return nullptr;
}

// Runs a trigger that opens a modal dialog, saves the dialog and rejects it.
void modal(const QString& name, const std::function<void()>& trigger)
{
    bool saved = false;
    int ticks = 0;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || qobject_cast<QMessageBox*>(d))
            return;
        if (++ticks < 8)
            return;
        poll.stop();
        save(d, name);
        saved = true;
        d->reject();
    });
    poll.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    guard.start(5000);
    trigger();
    poll.stop();
    if (!saved) {
        qWarning("capture: %s not shown", qPrintable(name));
        ++failures;
    }
    settle(100);
}

// Runs a trigger that shows a modeless dialog, saves it and hides it.
void modeless(const QString& name, const std::function<void()>& trigger)
{
    trigger();
    settle(400);
    QDialog* d = shownDialog();
    save(d, name);
    if (d)
        d->reject();
    settle(100);
}

// The effect section in view, once per tab: only the current tab's page is laid out.
void captureEffectTabs(MainWindow* w)
{
    QTabWidget* tabs = nullptr;
    for (QTabWidget* t : w->findChildren<QTabWidget*>(QStringLiteral("tabWidget")))
        if (t->isVisibleTo(w))
            tabs = t;
    if (!tabs) {
        qWarning("capture: no effect tabs");
        ++failures;
        return;
    }
    if (auto* fx = tabs->window()->findChild<QPushButton*>(QStringLiteral("pushButton_Fx")))
        fx->click();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        settle(300);
        save(w, QStringLiteral("workspace-effect-tab%1").arg(i));
    }
    tabs->setCurrentIndex(0);
}

void captureWorkspace(MainWindow* w, bool all)
{
    struct Page { int channel; const char* name; };
    static const Page pages[] = {{0, "workspace-input"},   {12, "workspace-digital"}, {13, "workspace-stereo"},
                                 {15, "workspace-effect"}, {17, "workspace-aux"},     {21, "workspace-main"}};
    for (const Page& p : pages) {
        QMetaObject::invokeMethod(w, "enterInterface", Q_ARG(int, p.channel));
        settle(500);
        save(w, QLatin1String(p.name));
        if (!all)
            return;
        if (p.channel == 15)
            captureEffectTabs(w);
    }
}

// Triggers one of the window's menu actions by its object name.
std::function<void()> action(MainWindow* w, const char* name)
{
    return [w, name] {
        if (auto* a = w->findChild<QAction*>(QLatin1String(name)))
            a->trigger();
    };
}

// The fader value whose caption is the widest, drawn as a value label draws it.
int widestFaderValue(QWidget* parent)
{
    QLabel probe(parent);
    int best = 1, widest = 0;
    for (int v = 1; v <= 250; ++v) {
        AllData::setFaderLabel(&probe, v);
        const int width = probe.fontMetrics().horizontalAdvance(probe.text());
        if (width > widest) {
            widest = width;
            best = v;
        }
    }
    return best;
}

// CH1's, DCA1's and MAIN's faders moved on the overview to the widest caption, so
// the overview, the workspace's level labels and the DCA dialog show it.
void moveFadersToWidestText(MainWindow* w)
{
    QMetaObject::invokeMethod(w, "enterSelectWindow");
    settle();
    for (const char* name : {"horizontalSlider_CH1", "horizontalSlider_DCA1", "horizontalSlider_Main"}) {
        auto* slider = w->findChild<QSlider*>(QLatin1String(name));
        if (!slider) {
            qWarning("capture: no %s", name);
            ++failures;
            continue;
        }
        slider->setValue(widestFaderValue(slider->parentWidget()));
    }
    settle();
}

void captureAll(MainWindow* w, bool maximised)
{
    QMetaObject::invokeMethod(w, "enterSelectWindow");
    settle(500);
    save(w, QStringLiteral("overview"));
    captureWorkspace(w, !maximised);
    if (maximised)
        return;

    QMetaObject::invokeMethod(w, "enterInterface", Q_ARG(int, 0));
    settle();
    modal(QStringLiteral("copy-input"), [&] {
        if (QObject* v = w->findChild<InputView*>())
            QMetaObject::invokeMethod(v, "Copy_Slot");
    });
    QMetaObject::invokeMethod(w, "enterInterface", Q_ARG(int, 17));
    settle();
    modal(QStringLiteral("copy-output"), [&] {
        if (QObject* v = w->findChild<OutputView*>())
            QMetaObject::invokeMethod(v, "Copy_Slot");
    });
    QMetaObject::invokeMethod(w, "enterInterface", Q_ARG(int, 15));
    settle();
    modal(QStringLiteral("preset"), [&] {
        if (auto* b = w->findChild<QToolButton*>(QStringLiteral("toolButton_LoadMode")))
            b->click();
    });
    modeless(QStringLiteral("feedback"), action(w, "feedbackAction"));
    modeless(QStringLiteral("dca"), action(w, "dcaAction"));
    modeless(QStringLiteral("scene-recall"), action(w, "loadAction"));
    modeless(QStringLiteral("scene-store"), action(w, "saveAction"));
    modal(QStringLiteral("network"), action(w, "networkAction"));
    modal(QStringLiteral("about"), action(w, "aboutAction"));
}

} // namespace

int main(int argc, char** argv)
{
    // The editor's own message filter, so that the capture prints what the editor would.
    logfilter::install();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        qWarning("usage: orvek-capture OUTDIR [--maximised]");
        return 2;
    }
    outDir = QDir(args.at(1)).absolutePath();
    QDir().mkpath(outDir);
    const bool maximised = args.contains(QStringLiteral("--maximised"));

    // The rig writes the settings file pointing at 127.0.0.1 before the window exists.
    e2e::Rig rig;
    if (!rig.start()) {
        qWarning("capture: the emulator or the window did not start");
        return 1;
    }
    MainWindow* w = rig.window;
    mainWindow = w;
    Catalogue translator;
    translator.load(QStringLiteral(":/translations/ch.qm"));
    app.installTranslator(&translator);
    w->setTranslator(&translator, 0);
    if (maximised) {
        w->showMaximized();
        settle();
        const QRect avail = w->screen()->availableGeometry();
        if (w->size() != avail.size())
            w->setGeometry(avail); // no window manager under Xvfb
    } else {
        // Off the screen's corner, so that a dialog left at the corner is outside the window.
        w->setGeometry(120, 100, 1280, 720);
    }
    settle();
    if (!rig.connectOnline()) {
        qWarning("capture: not online: %s", qPrintable(rig.boxes->texts().join(QLatin1String(" | "))));
        return 1;
    }
    settle();
    moveFadersToWidestText(w);

    const char* const tag = maximised ? "max-" : "";
    prefix = QLatin1String(tag) + QStringLiteral("ch-");
    captureAll(w, maximised);
    action(w, "englishAction")();
    settle();
    prefix = QLatin1String(tag) + QStringLiteral("en-");
    captureAll(w, maximised);
    action(w, "chineseAction")();
    settle();
    return failures == 0 ? 0 : 1;
}
