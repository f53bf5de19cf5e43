#ifndef INPUTVIEW_H
#define INPUTVIEW_H

// Editor page of the mono inputs CH1-CH12 (channels 0-11), and the pieces the
// stereo and digital input pages share with it.

#include <QByteArray>
#include <QVector>
#include <QWidget>

#include "chartview.h"

class Copyview;
class EqSection;
struct EqWidgets;
struct InputChannelData;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;
class QSignalMapper;
class QSlider;
class QToolButton;

namespace Ui {
class InputView;
}

namespace InputEditors {

extern const char* const onLook;
extern const char* const offLook;
extern const char* const assignOnLook;
extern const char* const assignOffLook;
extern const char* const scrollBarLook;

// Validators on the band edits and the popup look of both filter-type combos.
void prepareEqWidgets(QWidget* page, const EqWidgets& w);
void setOnOffLook(QToolButton* button, int on);
void setAssignLook(QToolButton* button, int on);
// Delay in ms by the console model (0.2 ms or 0.5 ms steps; 0 for an unknown model).
QString delayText(int value);
void showPan(QSlider* slider, QLabel* label, int value);

// Compressor (attack, release, threshold, ratio) or gate (attack, release,
// threshold, hold) sliders with their value labels.
struct Dynamics
{
    QSlider* slider[4];
    QLabel* label[4];
};
QString compressorText(int which, int value);
QString gateText(int which, int value);
void showCompressor(const Dynamics& d, const InputChannelData& r);
void showGate(const Dynamics& d, const InputChannelData& r);

// The AUX send sliders 0-3 with their labels.
struct Sends
{
    QSlider* slider[4];
    QLabel* label[4];
};
void showSends(const Sends& s, const InputChannelData& r);

// Section buttons of a scrolling strip; starts[i] is the frame of button i + 1.
// While the strip sits below start thresholds[k] (less the margin) button k is
// the one in view; at the end the last button, else fallback.
struct Sections
{
    QScrollArea* area = nullptr;
    QVector<QPushButton*> buttons;
    QVector<QWidget*> starts;
    QVector<QWidget*> thresholds;
    int fallback = 0;
};
void jumpToSection(const Sections& s, int num);
void markSectionInView(const Sections& s, int value);

} // namespace InputEditors

class InputView : public QWidget
{
    Q_OBJECT

public:
    InputView(Chartview* chart, QWidget* parent = nullptr);
    ~InputView() override;

    // Editor contract.
    void loadChannel(int channel);
    void refreshEq();
    void selectBand(int band);
    void applyChartValue(GEQ_Param param);
    void syncCutSliders();
    void refreshSwitchButton(int id);
    void retranslate();
    QPushButton* sectionButton(int i) const;

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void interfaceEnabled(bool enable);

private slots:
    void ScrollBarValueChanged(int value);
    void allPushButtonSLot(int num);
    void Copy_Slot();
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
    void on_horizontalSlider_Gain_valueChanged(int value);
    void on_horizontalSlider_Pan_valueChanged(int value);
    void on_horizontalSlider_Start_time_valueChanged(int value);
    void on_horizontalSlider_release_valueChanged(int value);
    void on_horizontalSlider_Limiter_valueChanged(int value);
    void on_horizontalSlider_ratio_valueChanged(int value);
    void on_horizontalSlider_EFF1_VOL_SEND_valueChanged(int value);
    void on_horizontalSlider_EFF2_VOL_SEND_valueChanged(int value);
    void on_horizontalSlider_Start_time_Gate_valueChanged(int value);
    void on_horizontalSlider_release_Gate_valueChanged(int value);
    void on_horizontalSlider_Limiter_Gate_valueChanged(int value);
    void on_horizontalSlider_Hold_valueChanged(int value);
    void on_horizontalSlider_Delay_valueChanged(int value);
    void setSynchronized(int code, int channel = -1, int index = 0);
    void on_toolButton_GainSW_clicked();
    void on_horizontalSlider_Feedback_valueChanged(int value);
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
    template <class F> void toPartner(F copy);
    void copyEqToPartner(int field, int band);
    void setDynamics(Field field, int which, int value, bool gate);
    void toggleLink();
    InputEditors::Dynamics compressor() const;
    InputEditors::Dynamics gate() const;
    InputEditors::Sends sends() const;
    QToolButton* tapButton(int i) const;

    Chartview* chart;
    Copyview* copyDialog;
    Ui::InputView* ui;
    QSignalMapper* sectionMapper;
    QButtonGroup* switchGroup;
    QSignalMapper* sendMapper;
    int channel;
    bool readyFlag;
    EqSection* eq;
    InputEditors::Sections sections;
};

#endif // INPUTVIEW_H
