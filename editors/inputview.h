#ifndef INPUTVIEW_H
#define INPUTVIEW_H

// Editor page of the mono inputs CH1-CH12 (channels 0-11), and the pieces the
// stereo and digital input pages share with it.

#include <QByteArray>
#include <QVector>
#include <QWidget>

#include <functional>

#include "alldata.h"
#include "chartview.h"
#include "sectionstrip.h"
#include "sliderhold.h"

class Copyview;
class EqSection;
struct EqWidgets;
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

// Delay in ms by the console model (0.2 ms or 0.5 ms steps; 0 for an unknown model).
QString delayText(int value);
QString gateText(int which, int value);       // attack, release, threshold, hold

using Sections = SectionStrip;

} // namespace InputEditors

// What the mono, stereo and digital input pages share: the EQ section, the
// pans, AUX sends and taps, main assignment, compressor, gate, gain, PAD and
// 48 V (each where the page's form has it, found by object name), the echo
// refresh of those, the section strip and the editor contract's chart calls.
class InputPage
{
public:
    void refreshEq();
    void selectBand(int band);
    void applyChartValue(GEQ_Param param);
    void syncCutSliders();

protected:
    // What a switch toggles; each page maps its button ids onto these.
    enum Role { AssignL, AssignR, EqOn, CompOn, Tap0, Tap1, Tap2, Tap3, LowShelfOn, HighShelfOn,
                LowPeakOn, HighPeakOn, PhantomOn, GateOn, NoRole };
    using Field = qint32 InputChannelData::*;

    InputPage(QWidget* page, Chartview* chart);
    virtual ~InputPage();
    InputPage(const InputPage&) = delete;
    InputPage& operator=(const InputPage&) = delete;

    // After setupUi: finds the shared widgets and builds the EQ section.
    void setUpShared(const InputEditors::Sections& strip);
    virtual void emitWrite(const QByteArray& check, const QByteArray& frame) = 0;
    // The stereo link's later copies (mono page only).
    virtual void followPartner(const std::function<void(InputChannelData&)>& copy) { Q_UNUSED(copy); }

    InputChannelData& rec() const;
    bool acting() const { return readyFlag && channel >= 0; }
    void send(int type, int index = -1);

    // Loading: EQ section (chart refresh held back) and every shared widget.
    void loadShared();
    // Looks of one role's button from the record (shelves also select their chart band).
    void refreshRole(Role role);
    // Stores, sends and restyles a switch; false when the 48 V question was declined.
    bool toggleRole(Role role);
    // Echo refresh of the shared codes, without any channel test.
    void refreshEcho(int code, int index);
    void retranslateSwitches();

    // Shared value slots. which: 0 main pan, 1 AUX3/4 pan, 2 AUX5/6 pan.
    void panMoved(int which, int value);
    void auxSendMoved(int num);
    void dynamicsMoved(Field field, int which, int value, bool gate);
    void gainMoved(int value);
    void padClicked();

    void jumpToSection(int num);
    void scrolledTo(int value);
    bool filterFocus(QObject* watched, QEvent* event);

    QWidget* page;
    Chartview* chart;
    EqSection* eq = nullptr;
    int channel = -100;
    int shownChannel = -100; // the channel the widgets showed last
    bool readyFlag = false;

private:
    QToolButton* roleButton(Role role) const;
    void showGain();
    void showPans();
    void showPan(int which);
    void showSends();
    void showTaps();
    void showDynamics(bool gate);

    InputEditors::Sections sections;
    QSlider* panSlider[3] = {};
    QLabel* panLabel[3] = {};
    QSlider* sendSlider[4] = {};
    QLabel* sendLabel[4] = {};
    QToolButton* tap[4] = {};
    QSlider* compSlider[4] = {};
    QLabel* compLabel[4] = {};
    QSlider* gateSlider[4] = {};
    QLabel* gateLabel[4] = {};
    QSlider* gainSlider = nullptr;
    QLabel* gainLabel = nullptr;
    QToolButton* padButton = nullptr;
    QToolButton* phantomButton = nullptr;
    QToolButton* assignButton[2] = {};
    QToolButton* compSwitch = nullptr;
    QToolButton* gateSwitch = nullptr;
};

class InputView : public QWidget, public InputPage
{
    Q_OBJECT

public:
    InputView(Chartview* chart, QWidget* parent = nullptr);
    ~InputView() override;

    // Editor contract (refreshEq, selectBand, applyChartValue and syncCutSliders from InputPage).
    void loadChannel(int channel);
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
    void showDelay();
    void showFxSends();
    void showFeedback();
    void emitWrite(const QByteArray& check, const QByteArray& frame) override;
    void followPartner(const std::function<void(InputChannelData&)>& copy) override;
    void copyEqToPartner(int field, int band);
    void toggleLink();
    static Role roleOf(int id);

    Copyview* copyDialog;
    Ui::InputView* ui;
    QSignalMapper* sectionMapper;
    QButtonGroup* switchGroup;
    QSignalMapper* sendMapper;
};

#endif // INPUTVIEW_H
