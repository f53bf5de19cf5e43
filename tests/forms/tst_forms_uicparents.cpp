// The rewrite of uic's output: which parentless pages get their container's
// parent, and what is left as uic wrote it.

#include <QtTest>

#include "uicparents.h"

namespace {

// A setupUi in uic's shape: members, then the construction lines.
std::string form(const std::string& members, const std::string& body)
{
    // `members` gets a newline appended but `body` does not, so a body has to end in its own
    // newline or the closing brace lands on its last line.
    return "#include <QtWidgets/QWidget>\n\nQT_BEGIN_NAMESPACE\n\nclass Ui_F\n{\npublic:\n" + members
        + "\n    void setupUi(QWidget *F)\n    {\n" + body + "    }\n};\n\nQT_END_NAMESPACE\n";
}

} // namespace

// Everything here is checked as text: a form goes in as a string and the result is searched, with
// no form compiled or run. Rows may therefore use a container that is declared but not created. Qt
// Test runs each `_data` slot first, then its namesake once per row.
class FormsUicParents : public QObject
{
    Q_OBJECT

private slots:
    void rewrite_data();
    void rewrite();
    void tabPagesGetTheStackInclude();
    void scrollContentsHandedOverFirst_data();
    void scrollContentsHandedOverFirst();
};

void FormsUicParents::rewrite_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    // How many creations received a parent, as reported through rewrite()'s second argument. Rows
    // with 0 expect the creation line back as it went in.
    QTest::addColumn<int>("moved");

    // QScrollArea::setWidget() reparents its widget to the viewport, so the viewport, not the
    // area, is the parent that makes the later hand-over keep the same one.
    QTest::newRow("scroll area contents")
        << "    QScrollArea *area;\n    QWidget *contents;\n"
        << "        area = new QScrollArea(F);\n        contents = new QWidget();\n"
           "        area->setWidget(contents);\n"
        << "        contents = new QWidget(area->viewport());\n" << 1;
    QTest::newRow("stacked page")
        << "    QStackedWidget *stack;\n    QWidget *page;\n"
        << "        stack = new QStackedWidget(F);\n        page = new QWidget();\n"
           "        stack->addWidget(page);\n"
        << "        page = new QWidget(stack);\n" << 1;
    // A QTabWidget holds its pages in an internal stack that it does not expose, so the parent has
    // to be looked up by object name. Searching direct children only keeps the lookup from
    // reaching the stack of a tab widget nested inside a page.
    QTest::newRow("tab page")
        << "    QTabWidget *tabs;\n    QWidget *tab;\n"
        << "        tabs = new QTabWidget(F);\n        tab = new QWidget();\n"
           "        tabs->addTab(tab, QString());\n"
        << "        tab = new QWidget(tabs->findChild<QStackedWidget*>(QStringLiteral(\"qt_tabwidget_stackedwidget\"), "
           "Qt::FindDirectChildrenOnly));\n" << 1;
    // Layouts have an addWidget() too, so the method name is not enough: the receiver's declared
    // type decides, and a QHBoxLayout cannot be the parent of a QWidget.
    QTest::newRow("layout's addWidget is no container")
        << "    QHBoxLayout *row;\n    QWidget *w;\n"
        << "        w = new QWidget();\n        row->addWidget(w);\n"
        << "        w = new QWidget();\n" << 0;
    // Same call as in the stacked page row, but the text gives no sign that MyStack is a
    // QStackedWidget, so the page stays parentless and the count 0.
    QTest::newRow("promoted container left alone")
        << "    MyStack *stack;\n    QWidget *page;\n"
        << "        page = new QWidget();\n        stack->addWidget(page);\n"
        << "        page = new QWidget();\n" << 0;
    // The argument of the hand-over must be the variable that was created. Here `contents` is
    // created and `other` is handed over, so the two lines do not pair up.
    QTest::newRow("another widget's hand-over")
        << "    QScrollArea *area;\n    QWidget *contents;\n    QWidget *other;\n"
        << "        contents = new QWidget();\n        area->setWidget(other);\n"
        << "        contents = new QWidget();\n" << 0;
    // The created type counts as well: a widget passed to a layout's constructor gets that layout
    // installed on it, which is more than parenting.
    QTest::newRow("parentless layout")
        << "    QScrollArea *area;\n    QVBoxLayout *box;\n"
        << "        box = new QVBoxLayout();\n        area->setWidget(box);\n"
        << "        box = new QVBoxLayout();\n" << 0;
}

void FormsUicParents::rewrite()
{
    QFETCH(QString, members);
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QFETCH(int, moved);
    // A value no rewrite can report, so the rows expecting 0 also fail if the count is left
    // unwritten.
    int count = -1;
    const std::string out = uicparents::rewrite(form(members.toStdString(), body.toStdString()), &count);
    QCOMPARE(count, moved);
    QVERIFY2(out.find(expected.toStdString()) != std::string::npos, out.c_str());
    // Nothing else changes: the hand-over lines stay.
    for (const QString& line : body.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("->")))
            QVERIFY(out.find(line.toStdString()) != std::string::npos);
}

void FormsUicParents::tabPagesGetTheStackInclude()
{
    const std::string tabs = form("    QTabWidget *tabs;\n    QWidget *tab;\n",
                                  "        tab = new QWidget();\n        tabs->addTab(tab, QString());\n");
    const std::string out = uicparents::rewrite(tabs, nullptr);
    // The tab page's parent expression names QStackedWidget in findChild, which needs the complete
    // class, while form() includes QWidget alone.
    const size_t include = out.find("#include <QtWidgets/QStackedWidget>");
    QVERIFY(include != std::string::npos);
    // An include placed after this macro would declare the header's classes inside Qt's namespace
    // when Qt is built with one.
    QVERIFY(include < out.find("QT_BEGIN_NAMESPACE"));
    const std::string stack = form("    QStackedWidget *stack;\n    QWidget *page;\n",
                                   "        page = new QWidget();\n        stack->addWidget(page);\n");
    // The closing bracket in the search text matches the include but not the member
    // `QStackedWidget *stack;`. A stacked page's parent is just `stack`, so no include is needed.
    QCOMPARE(uicparents::rewrite(stack, nullptr).find("QStackedWidget>"), std::string::npos);
}

void FormsUicParents::scrollContentsHandedOverFirst_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("body");
    // Lines the result must contain in this sequence; other lines may stand between them.
    QTest::addColumn<QStringList>("order");

    const QString area = QStringLiteral("    QScrollArea *area;\n    QWidget *contents;\n    QHBoxLayout *row;\n"
                                        "    QLabel *label;\n");
    // The contents' own properties (a sheet over several lines among them)
    // come before the hand-over, their layout and children after it.
    QTest::newRow("filled contents")
        << area
        << "        area = new QScrollArea(F);\n        area->setWidgetResizable(true);\n"
           "        contents = new QWidget();\n"
           "        contents->setGeometry(QRect(0, 0, 10, 10));\n"
           "        contents->setStyleSheet(QString::fromUtf8(\"QLabel{color: red;}\\n\"\n\"QFrame{border: 0px;}\"));\n"
           "        row = new QHBoxLayout(contents);\n        label = new QLabel(contents);\n"
           "        row->addWidget(label);\n        area->setWidget(contents);\n"
        << QStringList{"contents = new QWidget(area->viewport());", "\"QFrame{border: 0px;}\"));",
                       "area->setWidget(contents);", "row = new QHBoxLayout(contents);",
                       "label = new QLabel(contents);", "row->addWidget(label);"};
    // With no layout or children to get ahead of, the hand-over still has to come after the
    // geometry.
    QTest::newRow("empty contents")
        << area
        << "        area = new QScrollArea(F);\n        area->setWidgetResizable(true);\n"
           "        contents = new QWidget();\n"
           "        contents->setGeometry(QRect(0, 0, 10, 10));\n        area->setWidget(contents);\n"
        << QStringList{"contents = new QWidget(area->viewport());", "contents->setGeometry(QRect(0, 0, 10, 10));",
                       "area->setWidget(contents);"};
    // A widget named like the contents with a suffix is not theirs.
    QTest::newRow("a neighbour's children")
        << area + "    QWidget *contents_2;\n"
        << "        area = new QScrollArea(F);\n        area->setWidgetResizable(true);\n"
           "        contents = new QWidget();\n        contents->setGeometry(QRect(0, 0, 10, 10));\n"
           "        contents_2 = new QWidget(F);\n        label = new QLabel(contents_2);\n"
           "        row = new QHBoxLayout(contents);\n        area->setWidget(contents);\n"
        << QStringList{"contents = new QWidget(area->viewport());", "label = new QLabel(contents_2);",
                       "area->setWidget(contents);", "row = new QHBoxLayout(contents);"};
    // An area that sizes its contents once, at the hand-over, or contents
    // without a geometry of their own, are handed over filled, as uic does.
    const QString filled = QStringLiteral("        contents = new QWidget();\n"
                                          "        row = new QHBoxLayout(contents);\n"
                                          "        label = new QLabel(contents);\n"
                                          "        area->setWidget(contents);\n");
    // The creation still gains its viewport parent in these rows; just the place of the hand-over
    // is as uic wrote it.
    const QStringList uicOrder{"contents = new QWidget(area->viewport());", "row = new QHBoxLayout(contents);",
                               "label = new QLabel(contents);", "area->setWidget(contents);"};
    // The replace puts a setGeometry() line ahead of the layout, so the missing
    // setWidgetResizable(true) is all that separates this row from one whose hand-over moves. The
    // next row is the reverse: resizable, but no geometry.
    QTest::newRow("area not resizable")
        << area
        << QString(QStringLiteral("        area = new QScrollArea(F);\n") + filled)
               .replace(QStringLiteral("row ="), QStringLiteral("contents->setGeometry(QRect(0, 0, 10, 10));\n        row ="))
        << uicOrder;
    QTest::newRow("contents without geometry")
        << area
        << QStringLiteral("        area = new QScrollArea(F);\n        area->setWidgetResizable(true);\n") + filled
        << uicOrder;
    // Stacked pages keep their hand-over where uic put it.
    QTest::newRow("stacked page")
        << "    QStackedWidget *stack;\n    QWidget *page;\n    QLabel *label;\n"
        << "        stack = new QStackedWidget(F);\n        page = new QWidget();\n"
           "        label = new QLabel(page);\n        stack->addWidget(page);\n"
        << QStringList{"page = new QWidget(stack);", "label = new QLabel(page);", "stack->addWidget(page);"};
}

void FormsUicParents::scrollContentsHandedOverFirst()
{
    QFETCH(QString, members);
    QFETCH(QString, body);
    QFETCH(QStringList, order);
    const std::string source = form(members.toStdString(), body.toStdString());
    // Without the option uic's order stays.
    const std::string plain = uicparents::rewrite(source, nullptr);
    // Rows lacking either line, such as the stacked page or the empty contents, give npos and pass
    // here; the others need the hand-over after the layout.
    const size_t hand = plain.find("area->setWidget(contents);"), row = plain.find("row = new QHBoxLayout(contents);");
    QVERIFY(hand == std::string::npos || row == std::string::npos || hand > row);
    const std::string out = uicparents::rewrite(source, nullptr, true);
    // Each search starts from the top, and the hit must not lie before the previous one. Had the
    // hand-over stayed last in "filled contents", the `row =` line would be found ahead of it and
    // fail.
    size_t at = 0;
    for (const QString& line : order) {
        const size_t found = out.find(line.toStdString());
        QVERIFY2(found != std::string::npos && found >= at, qPrintable(line + QLatin1String("\n") + QString::fromStdString(out)));
        at = found;
    }
    // Every line is still there, once.
    for (const QString& line : body.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The style sheet's two source lines are checked as separate pieces. Empty parts are
        // skipped in the split because an empty string is found at every position and would count
        // as a duplicate.
        const std::string l = line.trimmed().toStdString();
        // Matches `contents = new QWidget();` but not `label = new QLabel(contents);`, which has
        // an argument and must survive as it is.
        if (l.find(" = new ") != std::string::npos && l.find("()") != std::string::npos)
            continue; // the parentless creations are rewritten
        // The second search begins one past the first hit, so a hand-over copied to its new place
        // without being removed from the old one fails.
        const size_t first = out.find(l);
        QVERIFY2(first != std::string::npos && out.find(l, first + 1) == std::string::npos, l.c_str());
    }
}

// No application object is created, which suffices for string work; constructing a QWidget in a
// test here would abort.
QTEST_APPLESS_MAIN(FormsUicParents)
#include "tst_forms_uicparents.moc"
