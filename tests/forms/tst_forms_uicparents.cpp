// The rewrite of uic's output: which parentless pages get their container's
// parent, and what is left as uic wrote it.

#include <QtTest>

#include "uicparents.h"

namespace {

// A setupUi in uic's shape: members, then the construction lines.
std::string form(const std::string& members, const std::string& body)
{
    return "#include <QtWidgets/QWidget>\n\nQT_BEGIN_NAMESPACE\n\nclass Ui_F\n{\npublic:\n" + members
        + "\n    void setupUi(QWidget *F)\n    {\n" + body + "    }\n};\n\nQT_END_NAMESPACE\n";
}

} // namespace

class FormsUicParents : public QObject
{
    Q_OBJECT

private slots:
    void rewrite_data();
    void rewrite();
    void tabPagesGetTheStackInclude();
};

void FormsUicParents::rewrite_data()
{
    QTest::addColumn<QString>("members");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("moved");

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
    QTest::newRow("tab page")
        << "    QTabWidget *tabs;\n    QWidget *tab;\n"
        << "        tabs = new QTabWidget(F);\n        tab = new QWidget();\n"
           "        tabs->addTab(tab, QString());\n"
        << "        tab = new QWidget(tabs->findChild<QStackedWidget*>(QStringLiteral(\"qt_tabwidget_stackedwidget\"), "
           "Qt::FindDirectChildrenOnly));\n" << 1;
    QTest::newRow("layout's addWidget is no container")
        << "    QHBoxLayout *row;\n    QWidget *w;\n"
        << "        w = new QWidget();\n        row->addWidget(w);\n"
        << "        w = new QWidget();\n" << 0;
    QTest::newRow("promoted container left alone")
        << "    MyStack *stack;\n    QWidget *page;\n"
        << "        page = new QWidget();\n        stack->addWidget(page);\n"
        << "        page = new QWidget();\n" << 0;
    QTest::newRow("another widget's hand-over")
        << "    QScrollArea *area;\n    QWidget *contents;\n    QWidget *other;\n"
        << "        contents = new QWidget();\n        area->setWidget(other);\n"
        << "        contents = new QWidget();\n" << 0;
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
    const size_t include = out.find("#include <QtWidgets/QStackedWidget>");
    QVERIFY(include != std::string::npos);
    QVERIFY(include < out.find("QT_BEGIN_NAMESPACE"));
    const std::string stack = form("    QStackedWidget *stack;\n    QWidget *page;\n",
                                   "        page = new QWidget();\n        stack->addWidget(page);\n");
    QCOMPARE(uicparents::rewrite(stack, nullptr).find("QStackedWidget>"), std::string::npos);
}

QTEST_APPLESS_MAIN(FormsUicParents)
#include "tst_forms_uicparents.moc"
