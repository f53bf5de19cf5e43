/*
 * Declares the editor widget for one fixed output, joining a Qt page with the editing operations
 * of OutputEditorApi. Slots receive the user's edits, setSynchronized takes a device echo as code,
 * channel and index, and CommunicationWrite carries outgoing commands as a check and its data. The
 * index and ready members have the types OutputPage takes by address, so page and helper can share
 * one state.
 */
#ifndef MAINOUTPUTVIEW_H
#define MAINOUTPUTVIEW_H

// Editor page of the main output (21): phase, pan, delays, cut filters, twelve
// EQ bands and the compressor.

#include <QByteArray>
#include <QWidget>

#include "chartview.h"
#include "outputpage.h"

class DDoubleSpinBox;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QSignalMapper;
class QSlider;

namespace Ui {
class MainOutputView;
}

class MainOutputView : public QWidget, public OutputEditorApi
{
    Q_OBJECT

public:
    MainOutputView(Chartview* chart, QWidget* parent);
    ~MainOutputView() override;

    // Channel 21; any other channel is ignored.
    void loadChannel(int channel);
    void refreshSwitchButton(int id);
    void retranslate();

    static void connectSpinMapper(QObject* widget, QSignalMapper* mapper, int id);

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

private slots:
    void ScrollBarValueChanged(int v);
    void allPushButtonSLot(int i);
    void on_comboBox_L_currentIndexChanged(int index);
    void on_comboBox_H_currentIndexChanged(int index);
    void on_horizontalSlider_LCut_valueChanged(int value);
    void on_horizontalSlider_HCut_valueChanged(int value);
    void allButtonSlot_SW(int num);
    void on_horizontalSlider_Start_time_valueChanged(int value);
    void on_horizontalSlider_release_valueChanged(int value);
    void on_horizontalSlider_Limiter_valueChanged(int value);
    void on_horizontalSlider_ratio_valueChanged(int value);
    // Gets band and value together, so the value need not be read back from the slider.
    void all_Slider_DB_slot(int num, int value);
    void all_LineEdit_DB_slot(int num);
    void all_LineEdit_Freq_slot(int num);
    void all_DoubleSpinBox_Q_slot(int num);
    void on_horizontalSlider_Pan_valueChanged(int value);
    void on_horizontalSlider_Delay_L_valueChanged(int value);
    void on_horizontalSlider_Delay_R_valueChanged(int value);

public slots:
    void setSynchronized(int code, int channel, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Chartview* chart;
    Ui::MainOutputView* ui;
    QSignalMapper* sectionMapper;
    QButtonGroup* switchGroup;
    QSignalMapper* qMapper;
    int outputIndex;
    // Tells a user's edit from a value the page sets itself: OutputPage ignores compressor and
    // delay moves while its ready flag is clear.
    bool readyFlag;
};

#endif // MAINOUTPUTVIEW_H
