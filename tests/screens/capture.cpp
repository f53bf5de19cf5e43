// Starts the real window against the console emulator on 127.0.0.1, connects and
// saves every page and dialog as a PNG, in Chinese and in English. Beside every
// picture a .txt lists the named widgets drawn in it: name, class, x, y, w, h, text.
//
//   orvek-capture OUTDIR            the window at 1280 x 720, every screen
//   orvek-capture OUTDIR --maximised the maximised window: overview and workspace

#include "e2esupport.h"
#include "inputview.h"
#include "mainwindow.h"
#include "outputview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTextStream>
#include <QToolButton>
#include <QTranslator>

#include <functional>

namespace {

QString outDir;
QString prefix;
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
    out << "window\t" << w->metaObject()->className() << "\t0\t0\t" << w->width() << '\t' << w->height() << "\t0\t1\t"
        << oneLine(w->windowTitle()) << '\n';
    const auto children = w->findChildren<QWidget*>();
    for (QWidget* c : children) {
        if (c->objectName().isEmpty() || !c->isVisibleTo(w) || c->width() <= 0 || c->height() <= 0)
            continue;
        QString text;
        int room = 0;
        if (auto* l = qobject_cast<QLabel*>(c)) {
            text = l->text();
            if (!l->wordWrap() && !Qt::mightBeRichText(text))
                room = l->contentsRect().width() - 2 * l->margin() - l->indent();
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            text = b->text();
            room = b->width() - (b->icon().isNull() ? 4 : b->iconSize().width() + 4);
        }
        // 1 where a one-line caption is wider than the room it has
        const int advance = text.isEmpty() ? 0 : c->fontMetrics().horizontalAdvance(text.split(QLatin1Char('\n')).first());
        const int clipped = room > 0 && !text.contains(QLatin1Char('\n')) && advance > room ? 1 : 0;
        // 1 where nothing hides part of the widget (a scroll area's edge, a sibling)
        const int whole = c->visibleRegion() == QRegion(c->rect()) ? 1 : 0;
        const QPoint p = c->mapTo(w, QPoint(0, 0));
        out << c->objectName() << '\t' << c->metaObject()->className() << '\t' << p.x() << '\t' << p.y() << '\t'
            << c->width() << '\t' << c->height() << '\t' << clipped << '\t' << whole << '\t' << oneLine(text) << '\n';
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
    QTranslator translator;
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
        w->resize(1280, 720);
    }
    settle();
    if (!rig.connectOnline()) {
        qWarning("capture: not online: %s", qPrintable(rig.boxes->texts().join(QLatin1String(" | "))));
        return 1;
    }
    settle();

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
