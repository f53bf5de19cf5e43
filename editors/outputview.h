/*
 * Declares the editor page of one output channel, a widget that is also an OutputEditorApi. Slots
 * whose names start with on_ can be wired by Qt's naming rule. The others need a connection of
 * their own, for which the mappers and the button group can supply a control number.
 * CommunicationWrite carries a check array and a data array out of the page.
 */
#ifndef OUTPUTVIEW_H
#define OUTPUTVIEW_H

// Editor page of the AUX outputs 17-20: phase, cut filters, twelve EQ bands,
// compressor (mono outputs), delays, L/R assignment and the copy dialog.

#include <QByteArray>
#include <QWidget>

#include "chartview.h"
#include "outputpage.h"

class Copyview;
class DDoubleSpinBox;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSignalMapper;
class QSlider;

namespace Ui {
class OutputView;
}

// QWidget has to stay the first base, because moc expects the QObject side of a class with several
// bases to come first.
class OutputView : public QWidget, public OutputEditorApi
{
    Q_OBJECT

public:
    OutputView(Chartview* chart, QWidget* parent);
    ~OutputView() override;

    // Channels 17-20; any other channel is ignored.
    void loadChannel(int channel);
    void refreshSwitchButton(int id);
    void retranslate();

    static void connectValueMapper(QObject* widget, QSignalMapper* mapper, int id);
    static void connectEditMapper(QObject* widget, QSignalMapper* mapper, int id);

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void interfaceEnabled(bool enable);

private slots:
    void ScrollBarValueChanged(int v);
    void allPushButtonSLot(int i);
    void Copy_Slot();
    // The slot name is part of the wiring: connectSlotsByName looks for a child called comboBox_L
    // with a signal currentIndexChanged(int). Renaming only the slot or only the widget still
    // compiles but leaves the control without effect.
    void on_comboBox_L_currentIndexChanged(int index);
    void on_comboBox_H_currentIndexChanged(int index);
    void on_horizontalSlider_LCut_valueChanged(int value);
    void on_horizontalSlider_HCut_valueChanged(int value);
    void allButtonSlot_SW(int num);
    void on_horizontalSlider_Start_time_valueChanged(int value);
    void on_horizontalSlider_release_valueChanged(int value);
    void on_horizontalSlider_Limiter_valueChanged(int value);
    void on_horizontalSlider_ratio_valueChanged(int value);
    void all_Slider_DB_slot(int num);
    void all_LineEdit_DB_slot(int num);
    void all_LineEdit_Freq_slot(int num);
    void all_DoubleSpinBox_Q_slot(int num);
    void on_horizontalSlider_Delay_valueChanged(int value);
    void on_horizontalSlider_Delay_R_valueChanged(int value);

public slots:
    void setSynchronized(int code, int channel, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Chartview* chart;
    Ui::OutputView* ui;
    QSignalMapper* sectionMapper;
    Copyview* copyDialog;
    QButtonGroup* switchGroup;
    QSignalMapper* gainSliderMapper;
    QSignalMapper* gainEditMapper;
    QSignalMapper* freqEditMapper;
    QSignalMapper* qMapper;
    int outputIndex;
    bool readyFlag;
};

#endif // OUTPUTVIEW_H
