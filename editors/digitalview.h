#ifndef DIGITALVIEW_H
#define DIGITALVIEW_H

// Editor page of the digital input (channel 12): pans, main assignment, cut
// filters, 5-band EQ, AUX sends with taps and the compressor.

#include <QByteArray>
#include <QWidget>

#include "chartview.h"
#include "inputview.h"

class EqSection;
class QButtonGroup;
class QSignalMapper;

namespace Ui {
class DigitalView;
}

class DigitalView : public QWidget
{
    Q_OBJECT

public:
    DigitalView(Chartview* chart, QWidget* parent = nullptr);
    ~DigitalView() override;

    // Editor contract.
    void loadChannel(int channel);
    void refreshEq();
    void selectBand(int band);
    void applyChartValue(GEQ_Param param);
    void syncCutSliders();
    void refreshSwitchButton(int id);
    void retranslate();

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

private slots:
    void ScrollBarValueChanged(int value);
    void allPushButtonSLot(int num);
    void on_horizontalSlider_DB1_valueChanged(int value);
    void on_horizontalSlider_DB2_valueChanged(int value);
    void on_horizontalSlider_DB3_valueChanged(int value);
    void on_horizontalSlider_DB4_valueChanged(int value);
    void on_horizontalSlider_DB5_valueChanged(int value);
    void on_lineEdit_EQ_DB1_editingFinished();
    void on_lineEdit_EQ_DB2_editingFinished();
    void on_lineEdit_EQ_DB3_editingFinished();
    void on_lineEdit_EQ_DB4_editingFinished();
    void on_lineEdit_EQ_DB5_editingFinished();
    void on_lineEdit_EQ_Freq1_editingFinished();
    void on_lineEdit_EQ_Freq2_editingFinished();
    void on_lineEdit_EQ_Freq3_editingFinished();
    void on_lineEdit_EQ_Freq4_editingFinished();
    void on_lineEdit_EQ_Freq5_editingFinished();
    void on_doubleSpinBox_Q1_editingFinished();
    void on_doubleSpinBox_Q2_editingFinished();
    void on_doubleSpinBox_Q3_editingFinished();
    void on_doubleSpinBox_Q4_editingFinished();
    void on_doubleSpinBox_Q5_editingFinished();
    void on_comboBox_L_currentIndexChanged(int index);
    void on_comboBox_H_currentIndexChanged(int index);
    void on_horizontalSlider_LCut_valueChanged(int value);
    void on_horizontalSlider_HCut_valueChanged(int value);
    void allButtonSlot_SW(int num);
    void allSendVOL(int num);
    void on_horizontalSlider_Pan_valueChanged(int value);
    void on_horizontalSlider_Start_time_valueChanged(int value);
    void on_horizontalSlider_release_valueChanged(int value);
    void on_horizontalSlider_Limiter_valueChanged(int value);
    void on_horizontalSlider_ratio_valueChanged(int value);
    void setSynchronized(int code, int channel, int index);
    void on_horizontalSlider_Pan_AUX1_valueChanged(int value);
    void on_horizontalSlider_Pan_AUX2_valueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using Field = qint32 InputChannelData::*;

    InputChannelData& rec() const;
    bool acting() const;
    void send(int type, int index = -1);
    void setCompressor(Field field, int which, int value);
    InputEditors::Dynamics compressor() const;
    InputEditors::Sends sends() const;
    QToolButton* tapButton(int i) const;

    Chartview* chart;
    Ui::DigitalView* ui;
    QSignalMapper* sectionMapper;
    QButtonGroup* switchGroup;
    QSignalMapper* sendMapper;
    int channel;
    bool readyFlag;
    EqSection* eq;
    InputEditors::Sections sections;
};

#endif // DIGITALVIEW_H
