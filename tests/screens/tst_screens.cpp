// Runs the capture script under Xvfb and checks every picture as a user would see it:
// drawn, coloured where the forms colour it, Chinese captions drawn as glyphs, no text
// wider than its room, nothing cut by an ancestor's edge, controls not overlapping,
// every screen within 1280 x 720 and every dialog over the main window.

#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

// One widget as a line of the capture's .txt list gives it. The order of the list matters: the
// first row is the captured window itself, and for a dialog the second row is the main window
// behind it. The widgets' rectangles are used as pixel positions in the picture of the same name.
struct Drawn
{
    QString name;
    QString cls;
    QRect rect;
    // Set when the caption needs more width than the widget has.
    bool clipped = false;
    // Set when the widget is wholly visible. The overlap and glyph checks pass over widgets
    // without it, as other things may cover part of their rectangle.
    bool whole = false;
    QString cutBy; // the ancestor whose edge cuts the widget, or empty
    QString text;
};

// File names of the captures without language prefix and extension. They must match what the
// script writes: a name without its picture fails everyScreen with "no capture".
const char* const kScreens[] = {"overview",         "workspace-input",       "workspace-digital",     "workspace-stereo",
                                "workspace-effect", "workspace-effect-tab0", "workspace-effect-tab1", "workspace-effect-tab2",
                                "workspace-effect-tab3", "workspace-effect-tab4", "workspace-aux", "workspace-main",
                                "copy-input",       "copy-output",           "preset",                "feedback",
                                "dca",              "scene-recall",          "scene-store",           "network",
                                "about"};
// Screens captured a second time with the window maximised, under names such as max-ch-overview.
const char* const kMaximised[] = {"overview", "workspace-input"};

// Largest difference in a single channel, alpha ignored: grey 60 against grey 50 gives 10, and so
// does a change of 10 in blue alone.
int distance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

// The most frequent colour of a region.
QRgb dominant(const QImage& img, const QRect& r)
{
    // Counts per colour. The region must lie inside the image, so callers intersect it with the
    // image's rectangle first.
    QHash<QRgb, int> n;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++n[img.pixel(x, y) | 0xff000000u];
    // The count starts at -1, so the first colour met replaces this 0; an empty region returns 0.
    // Between equally frequent colours the hash order decides.
    QRgb best = 0;
    int most = -1;
    for (auto it = n.cbegin(); it != n.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// Counts different characters, not occurrences: a caption that repeats one character gives 1. The
// glyph check needs this, because two equal characters would rightly be drawn as identical shapes.
int cjkCount(const QString& s)
{
    QSet<QChar> seen;
    for (QChar c : s)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            seen.insert(c);
    return seen.size();
}

// Ink of a caption split into glyph columns; each run is judged a missing-glyph box
// when its ink lies on its bounding rectangle's edges with an empty inside.
struct GlyphReport
{
    // Runs of at least 5 x 5 pixels; smaller ones are not counted.
    int runs = 0;
    int boxes = 0;
    // True when there are two or more runs and they match pixel for pixel; a single run is never
    // "alike".
    bool allAlike = false;
};

GlyphReport glyphs(const QImage& img, const QRect& r)
{
    // The most frequent colour is taken as the background, so the method suits captions whose
    // letters cover less area than the plain ground around them.
    const QRgb bg = dominant(img, r);
    const int w = r.width(), h = r.height();
    QVector<bool> ink(w * h);
    // A pixel is ink when a channel differs by more than 40 from the background. On grey 60, grey
    // 100 is still background and grey 101 is ink, which leaves out the faint edges of smoothed
    // letters.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[y * w + x] = distance(img.pixel(r.x() + x, r.y() + y), bg) > 40;
    QList<QPair<int, int>> spans;
    int start = -1;
    // Runs one column past the right edge. That extra column never has ink, so a glyph touching
    // the last real column still gets its span closed.
    for (int x = 0; x <= w; ++x) {
        bool any = false;
        for (int y = 0; x < w && y < h && !any; ++y)
            any = ink[y * w + x];
        if (any && start < 0)
            start = x;
        if (!any && start >= 0) {
            spans.append({start, x - 1});
            start = -1;
        }
    }
    GlyphReport rep;
    QList<QVector<bool>> shapes;
    for (const auto& s : spans) {
        // Start values outside the range, so the first ink pixel sets both. A span has ink in each
        // of its columns, so both are set by the end.
        int y0 = h, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = s.first; x <= s.second; ++x)
                if (ink[y * w + x]) {
                    y0 = qMin(y0, y);
                    y1 = qMax(y1, y);
                }
        const int bw = s.second - s.first + 1, bh = y1 - y0 + 1;
        if (bw < 5 || bh < 5)
            continue; // punctuation, digits' strokes
        ++rep.runs;
        // The inside leaves out two pixels on each side, room for a box's outline. A run of 12 x
        // 12 has 8 x 8 = 64 inside pixels, one of 5 x 5 has a single one.
        int inside = 0, insideInk = 0;
        QVector<bool> shape(bw * bh);
        for (int y = y0; y <= y1; ++y)
            for (int x = s.first; x <= s.second; ++x) {
                const bool on = ink[y * w + x];
                shape[(y - y0) * bw + (x - s.first)] = on;
                if (x > s.first + 1 && x < s.second - 1 && y > y0 + 1 && y < y1 - 1) {
                    ++inside;
                    insideInk += on;
                }
            }
        // A box has less than a twentieth of its inside inked: of 64 inside pixels, at most 3.
        // Runs too small to have an inside are never boxes.
        if (inside > 0 && insideInk * 20 < inside)
            ++rep.boxes;
        shapes.append(shape);
    }
    // Compares each shape with the first and stops at the first difference.
    rep.allAlike = shapes.size() >= 2;
    for (int i = 1; i < shapes.size() && rep.allAlike; ++i)
        rep.allAlike = shapes.at(i) == shapes.first();
    return rep;
}

} // namespace

// initTestCase runs the capture once; the tests then read the pictures and lists it left in the
// temporary directory. QtTest calls it before the data functions, which everyScreen_data relies
// on, as its rows come from the names collected there.
class TestScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void quietLog();
    void everyScreen_data();
    void everyScreen();
    void colours_data();
    void colours();
    void chineseGlyphs_data();
    void chineseGlyphs();
    void lineUp_data();
    void lineUp();

private:
    // Null when the picture is missing or unreadable.
    QImage image(const QString& screen);
    // Rows in file order; empty when the list cannot be opened.
    QList<Drawn> drawn(const QString& screen);
    QRect rectOf(const QString& screen, const QString& object);

    // Holds the captures and is deleted with the test object, so nothing remains to look at after
    // a run.
    QTemporaryDir dir;
    QStringList names;
    // Output and error text of the capture together, kept for quietLog and for the failure
    // message.
    QByteArray log;
};

// A failure here makes QtTest skip all the test functions, so none of them runs on a half-made set
// of captures.
void TestScreens::initTestCase()
{
    QVERIFY(dir.isValid());
    QProcess p;
    // Qt prints its warnings to the error channel; without merging, quietLog would not find them
    // in the log.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {QStringLiteral(ORVEK_SOURCE_DIR "/scripts/capture-screens.sh"), dir.path(),
                                     QStringLiteral(ORVEK_BINARY_DIR)});
    QVERIFY(p.waitForStarted());
    // Waits up to 150 seconds. The log is read before the kill, so a capture that hangs still
    // shows in the failure how far it came.
    const bool finished = p.waitForFinished(150000);
    log = p.readAll();
    if (!finished)
        p.kill();
    QVERIFY2(finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, log.constData());
    // For each language 21 screens and 2 maximised ones, 46 names in all, from ch-overview to
    // max-en-workspace-input.
    for (const char* lang : {"ch-", "en-"}) {
        for (const char* s : kScreens)
            names << QLatin1String(lang) + QLatin1String(s);
        for (const char* s : kMaximised)
            names << QStringLiteral("max-") + QLatin1String(lang) + QLatin1String(s);
    }
}

// The capture prints what the editor would: none of the forms' colour warnings
// that the editor's own message filter drops.
void TestScreens::quietLog()
{
    const int warnings = log.count("QCssParser::parseColorValue: Specified color without alpha value but alpha given");
    QVERIFY2(warnings == 0, qPrintable(QStringLiteral("%1 colour warnings").arg(warnings)));
}

QImage TestScreens::image(const QString& screen)
{
    // The RGB32 format makes all pixels opaque, so equal colours also compare equal as numbers. A
    // null image stays null through the conversion.
    return QImage(dir.filePath(screen + QStringLiteral(".png"))).convertToFormat(QImage::Format_RGB32);
}

QList<Drawn> TestScreens::drawn(const QString& screen)
{
    QList<Drawn> list;
    QFile f(dir.filePath(screen + QStringLiteral(".txt")));
    if (!f.open(QIODevice::ReadOnly))
        return list;
    QTextStream in(&f);
    // Without this the stream would decode by the locale, and under a plain C locale the Chinese
    // captions would be lost.
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        // Fields by position: name, class, x, y, width, height, clipped, whole, cutting ancestor,
        // caption. Shorter lines are skipped.
        const QStringList c = in.readLine().split(QLatin1Char('\t'));
        if (c.size() < 10)
            continue;
        // A dash in the ninth field means no ancestor cuts the widget. A caption that itself holds
        // tabs was split into several fields, so all from the tenth on are joined again with
        // blanks.
        list.append({c[0], c[1], QRect(c[2].toInt(), c[3].toInt(), c[4].toInt(), c[5].toInt()), c[6] == QLatin1String("1"),
                     c[7] == QLatin1String("1"), c[8] == QLatin1String("-") ? QString() : c[8],
                     c.mid(9).join(QLatin1Char(' '))});
    }
    return list;
}

// Reads the list afresh and takes the first row of that name, so where a name occurs twice the
// later widget is not reached. Gives a null rectangle when there is none.
QRect TestScreens::rectOf(const QString& screen, const QString& object)
{
    const auto list = drawn(screen);
    for (const Drawn& d : list)
        if (d.name == object)
            return d.rect;
    return {};
}

void TestScreens::everyScreen_data()
{
    QTest::addColumn<QString>("screen");
    for (const QString& n : qAsConst(names))
        QTest::newRow(qPrintable(n)) << n;
}

// Drawn, within the screen, no one-line caption wider than its widget, no overlaps.
void TestScreens::everyScreen()
{
    QFETCH(QString, screen);
    const QImage img = image(screen);
    QVERIFY2(!img.isNull(), "no capture");
    // Sums of the grey values and their squares over every second pixel of every second row, a
    // quarter of the picture, which is enough for the variance.
    double sum = 0, sum2 = 0;
    QSet<QRgb> colours;
    int n = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QRgb p = img.pixel(x, y);
            const double l = qGray(p);
            sum += l;
            sum2 += l * l;
            ++n;
            // The set stops growing at 64; the check below asks for 16 at least.
            if (colours.size() < 64)
                colours.insert(p);
        }
    // Variance is the mean of the squares less the square of the mean. Above 25 means the grey
    // values spread by more than 5 levels, which a picture of one colour cannot reach.
    const double mean = sum / n;
    QVERIFY2(sum2 / n - mean * mean > 25.0, "blank capture");
    QVERIFY2(colours.size() >= 16, "flat capture");

    const auto list = drawn(screen);
    QVERIFY(!list.isEmpty());
    // The list and the picture must describe the same window, or the rectangles used below would
    // point at the wrong pixels.
    const QRect window = list.first().rect;
    QCOMPARE(window.size(), img.size());
    if (screen.startsWith(QLatin1String("max-"))) {
        QVERIFY2(window.width() > 1280, "not maximised");
    } else {
        QVERIFY2(window.width() <= 1280, "wider than 1280");
        // The main window keeps its given minimum height of 750.
        QVERIFY2(window.height() <= (list.first().cls == QLatin1String("MainWindow") ? 750 : 720), "taller than the screen");
    }
    // Collected first and checked once, so a failure names all the clipped captions and not just
    // the first. The cut and overlap checks do the same.
    QStringList clipped;
    for (const Drawn& d : list)
        if (d.clipped)
            clipped << d.name + QStringLiteral(" \"") + d.text + QLatin1Char('"');
    QVERIFY2(clipped.isEmpty(), qPrintable(QStringLiteral("clipped: ") + clipped.join(QStringLiteral(", "))));

    // No widget reaches over an ancestor's edge (a scroll area's viewport aside).
    QStringList cut;
    for (const Drawn& d : list)
        if (!d.cutBy.isEmpty() && !d.name.startsWith(QLatin1String("qt_")))
            cut << d.name + QStringLiteral(" by ") + d.cutBy;
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("cut: ") + cut.join(QStringLiteral(", "))));

    // A dialog opens within the main window's frame.
    if (list.first().cls != QLatin1String("MainWindow")) {
        // Checked before the second row is used, since a dialog's list could be short or in
        // another order.
        QVERIFY(list.size() > 1 && list.at(1).name == QLatin1String("mainwindow"));
        const QRect main = list.at(1).rect;
        // Edges may coincide: a dialog exactly as large as the main window passes.
        QVERIFY2(main.contains(window),
                 qPrintable(QStringLiteral("dialog at %1,%2 %3x%4 outside the main window at %5,%6 %7x%8")
                                .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())
                                .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())));
    }

    // No two wholly visible controls overlap (Qt's own inner parts, named qt_..., aside).
    static const QSet<QString> controls = {
        QStringLiteral("QLabel"),      QStringLiteral("QToolButton"), QStringLiteral("QPushButton"),
        QStringLiteral("QLineEdit"),   QStringLiteral("QLineEditIP"), QStringLiteral("QComboBox"),
        QStringLiteral("DComboBox"),   QStringLiteral("DSlider"),     QStringLiteral("QSlider"),
        QStringLiteral("DDoubleSpinBox"), QStringLiteral("QCheckBox")};
    QList<Drawn> shown;
    for (const Drawn& d : list)
        if (d.whole && d.name != QLatin1String("mainwindow") && controls.contains(d.cls) && !d.name.startsWith(QLatin1String("qt_")))
            shown.append(d);
    QStringList overlaps;
    // Each pair is looked at once. A shared strip of up to 2 pixels is allowed: controls 100 wide
    // at x 0 and x 98 pass, at x 0 and x 97 they share 3 columns and fail if they also share more
    // than 2 rows.
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect both = shown.at(i).rect.intersected(shown.at(j).rect);
            if (both.width() > 2 && both.height() > 2)
                overlaps << shown.at(i).name + QLatin1Char('/') + shown.at(j).name;
        }
    QVERIFY2(overlaps.isEmpty(), qPrintable(QStringLiteral("overlapping: ") + overlaps.join(QStringLiteral(", "))));
}

void TestScreens::colours_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QColor>("colour");
    struct Row { const char* screen; const char* object; QRgb colour; };
    // Colours expected on the named widgets; both languages use the same table, as the colours do
    // not depend on the captions.
    static const Row rows[] = {
        {"overview", "frame_3", qRgb(60, 60, 60)},
        {"overview", "toolButton_enter_CH1", qRgb(0, 47, 83)},
        {"overview", "label_13", qRgb(0, 0, 0)},
        {"overview", "widget_32", qRgb(40, 40, 40)},
        {"workspace-input", "menubar", qRgb(40, 40, 40)},
        {"workspace-input", "statusbar", qRgb(40, 40, 40)},
        {"workspace-input", "widget_view", qRgb(60, 60, 60)},
        {"workspace-digital", "frame_3", qRgb(60, 60, 60)},
        {"workspace-stereo", "frame_CH", qRgb(60, 60, 60)},
        {"workspace-effect", "frame_4", qRgb(60, 60, 60)},
        {"workspace-aux", "label_title", qRgb(60, 60, 60)},
        {"workspace-main", "widget_control", qRgb(60, 60, 60)},
        {"feedback", "label_CH", qRgb(60, 60, 60)},
        {"feedback", "widget_in", qRgb(50, 50, 50)},
        {"dca", "widget_7", qRgb(50, 50, 50)},
        {"scene-recall", "qt_scrollarea_viewport", qRgb(50, 50, 50)},
        {"scene-store", "Mode_PC", qRgb(50, 50, 50)},
        {"preset", "groupBox", qRgb(50, 50, 50)},
        {"copy-input", "page_Input", qRgb(50, 50, 50)},
        {"copy-output", "page_Output", qRgb(50, 50, 50)},
        {"network", "lineEdit_net", qRgb(255, 255, 255)},
        // transparent over the dialog's own background
        {"about", "textBrowser", qRgb(239, 239, 239)},
    };
    for (const char* lang : {"ch-", "en-"})
        for (const Row& r : rows)
            QTest::newRow(qPrintable(QLatin1String(lang) + QLatin1String(r.screen) + QLatin1Char('/') + QLatin1String(r.object)))
                << QLatin1String(lang) + QLatin1String(r.screen) << QString::fromLatin1(r.object) << QColor(r.colour);
}

// The colour a form's style sheet gives a widget covers most of its rectangle.
void TestScreens::colours()
{
    QFETCH(QString, screen);
    QFETCH(QString, object);
    QFETCH(QColor, colour);
    const QImage img = image(screen);
    // Leaves out the outermost pixel line, where a border may have its own colour, and keeps the
    // rest inside the picture.
    const QRect r = rectOf(screen, object).adjusted(1, 1, -1, -1) & img.rect();
    QVERIFY2(r.isValid(), "widget not drawn");
    // Counts pixels within 8 of the wanted colour in each channel, close enough to tell the
    // table's grey 50 from its grey 60.
    int near = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            near += distance(img.pixel(x, y), colour.rgb()) <= 8;
    // Used for the failure message alone, to say which colour was found instead.
    const QColor got(dominant(img, r));
    // A quarter of the area is enough, because children and captions cover part of a widget: of
    // 2000 pixels, 500 must be near the colour.
    QVERIFY2(near * 4 >= r.width() * r.height(),
             qPrintable(QStringLiteral("mostly %1, %2 of %3 pixels near %4").arg(got.name()).arg(near).arg(r.width() * r.height()).arg(colour.name())));
}

void TestScreens::chineseGlyphs_data()
{
    QTest::addColumn<QString>("screen");
    for (const char* s : kScreens)
        QTest::newRow(s) << QStringLiteral("ch-") + QLatin1String(s);
}

// Every Chinese caption of two or more characters is drawn, and not as boxes.
void TestScreens::chineseGlyphs()
{
    QFETCH(QString, screen);
    const QImage img = image(screen);
    int checked = 0;
    const auto list = drawn(screen);
    for (const Drawn& d : list) {
        // Passed over: the window's own row, widgets partly hidden, captions with fewer than two
        // different Chinese characters, and widgets too low to hold a legible glyph.
        if (d.name == QLatin1String("window") || !d.whole || cjkCount(d.text) < 2 || d.rect.height() < 8)
            continue;
        const GlyphReport rep = glyphs(img, d.rect & img.rect());
        const QByteArray what = (d.name + QStringLiteral(" \"") + d.text + QLatin1Char('"')).toUtf8();
        // Comes first, because with no runs at all the box check would fail too and give the wrong
        // reason.
        QVERIFY2(rep.runs > 0, ("nothing drawn: " + what).constData());
        // Fewer than half the runs may look like boxes, since a real character can have a nearly
        // empty inside: of 4 runs, 1 box passes and 2 fail.
        QVERIFY2(rep.boxes * 2 < rep.runs, ("boxes: " + what).constData());
        // Catches a font that draws one and the same sign for all unknown characters, even where
        // that sign is not hollow.
        QVERIFY2(!rep.allAlike, ("identical glyphs: " + what).constData());
        // Counted so that a screen on which all captions were passed over does not succeed without
        // a single check.
        ++checked;
    }
    // The copy dialog's captions are Latin in both languages; the about box's text is a browser's.
    if (!screen.startsWith(QLatin1String("ch-copy")) && screen != QLatin1String("ch-about"))
        QVERIFY2(checked > 0, "no Chinese caption found");
}

void TestScreens::lineUp_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    for (const char* lang : {"ch-", "en-"})
        QTest::newRow(qPrintable(QLatin1String(lang) + QStringLiteral("network")))
            << QLatin1String(lang) + QStringLiteral("network") << QStringLiteral("lineEdit_net") << QStringLiteral("lineEdit_num");
}

// Fields one above the other start at the same left edge.
void TestScreens::lineUp()
{
    QFETCH(QString, screen);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QRect a = rectOf(screen, first);
    const QRect b = rectOf(screen, second);
    // Needed before the comparison: two missing fields would both have left edge 0 and seem to
    // line up.
    QVERIFY(a.isValid() && b.isValid());
    QCOMPARE(a.left(), b.left());
}

// Needs no display of its own: the widgets run in the capture's processes, and this program just
// reads images and text.
QTEST_GUILESS_MAIN(TestScreens)
#include "tst_screens.moc"
