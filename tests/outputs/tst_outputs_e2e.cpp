// The output editors and the feedback suppressor against the console emulator
// over loopback TCP: edits of AUX1, MAIN and feedback unit 35 reach the
// console, whose records then equal the editor's tables.

#include "e2esupport.h"
#include "editorfixture.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "ddoublespinbox.h"
#include "m_feedbackdialog.h"
#include "mainoutputview.h"
#include "mainwindow.h"
#include "outputview.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

using e2e::hex;

namespace {

template <class Editor> void toLink(EditorFixture<Editor>& f)
{
    QObject::connect(f.editor, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                     communication::CommunicationExecute::getInstance(), SLOT(onWrite(QByteArray,QByteArray)));
}

// The operator works in the fixture's window: it must be active for focus.
template <class Editor> bool activate(EditorFixture<Editor>& f)
{
    f.host.activateWindow();
    f.host.raise();
    return QTest::qWaitForWindowActive(&f.host);
}

void edit(QLineEdit* e, const QString& text)
{
    e->setText(text);
    emit e->editingFinished();
}

bool moveFocused(QSlider* s, int value)
{
    s->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    if (!s->hasFocus())
        return false;
    s->setValue(value);
    return true;
}

} // namespace

class OutputsE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false")); }
    void editsReachTheConsole();
};

void OutputsE2e::editsReachTheConsole()
{
    e2e::Rig rig;
    QVERIFY(rig.start({QStringLiteral("--status-ms"), QStringLiteral("0")}));
    // The pages go before the window: they are made after it and before the dump.
    EditorFixture<OutputView> aux;
    EditorFixture<MainOutputView> main;
    QVERIFY(rig.connectOnline());
    toLink(aux);
    toLink(main);
    const QByteArray dumped = AllData::getStateData();

    // AUX1.
    QVERIFY(activate(aux));
    aux.show(17);
    edit(aux.widget<QLineEdit>("lineEdit_EQ_DB3"), QStringLiteral("5.5"));
    edit(aux.widget<QLineEdit>("lineEdit_EQ_Freq7"), QStringLiteral("3150"));
    aux.widget<QSlider>("horizontalSlider_LCut")->setValue(500);
    aux.widget<QComboBox>("comboBox_L")->setCurrentIndex(4);
    aux.widget<QToolButton>("toolButton_Phase")->click();
    aux.widget<QToolButton>("toolButton_comp_sw")->click();
    aux.widget<QToolButton>("toolButton_to_R")->click();
    QVERIFY(moveFocused(aux.widget<QSlider>("horizontalSlider_Start_time"), 60));
    QVERIFY(moveFocused(aux.widget<QSlider>("horizontalSlider_Delay"), 33));

    // MAIN.
    QVERIFY(activate(main));
    main.show(21);
    edit(main.widget<QLineEdit>("lineEdit_EQ_Freq12"), QStringLiteral("9000"));
    DDoubleSpinBox* q1 = main.widget<DDoubleSpinBox>("doubleSpinBox_Q1");
    q1->setValue(2.5);
    emit q1->editingFinished();
    main.widget<QToolButton>("toolButton_eq_sw")->click();
    QVERIFY(moveFocused(main.widget<QSlider>("horizontalSlider_Pan"), 150));
    QVERIFY(moveFocused(main.widget<QSlider>("horizontalSlider_Delay_R"), 77));
    QVERIFY(moveFocused(main.widget<QSlider>("horizontalSlider_ratio"), 90));

    // Feedback unit 35, the main window's own dialog.
    M_FeedBackDialog* fb = rig.window->feedbackSuppressor();
    QVERIFY(fb);
    fb->show();
    for (const char* name : {"toolButton_CH_3", "toolButton_AUX2", "toolButton_MAIN", "toolButton_SW_2", "toolButton_SW_7"})
        fb->findChild<QToolButton*>(QLatin1String(name))->click();
    fb->findChild<QPushButton*>(QStringLiteral("lineEdit_EQ_Freq_4"))->click();
    fb->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB4"))->setValue(3000);
    fb->findChild<QSlider*>(QStringLiteral("horizontalSlider_DB1"))->setValue(30);

    // The tables changed where the operator edited, and the console follows them.
    QCOMPARE(AllData::outputData[0].eqGain[2], 175);
    QCOMPARE(AllData::outputData[0].compAttack, 60);
    QCOMPARE(AllData::outputData[4].pan, 150);
    QCOMPARE(AllData::feedbackData[0].freq[3], 3000);
    QCOMPARE(AllData::inputData[2].fbSend[0] != 0, true);
    QVERIFY(AllData::getStateData() != dumped);
    // The console's full dump (routing, feedback unit and all) equals the tables.
    QString why;
    QVERIFY2(e2e::dumpsAgree(rig.emulator, &why, 10000), qPrintable(why));
    QCOMPARE(rig.emulator.state().toHex(), AllData::getStateData().toHex());
    // The routing frame of CH3 reached the console; the last one carries the table's value.
    QByteArray routing;
    for (const QByteArray& f : rig.tap->framesFromPc())
        if (f.startsWith(hex("27 02 00")))
            routing = f;
    QCOMPARE(routing.toHex(), (hex("27 02 00") + char(AllData::inputData[2].fbSend[0])).toHex());
    QCOMPARE(rig.tap->countFromPc(hex("10 15 96")), 1);
    QVERIFY(rig.online());
}

QTEST_MAIN(OutputsE2e)
#include "tst_outputs_e2e.moc"
