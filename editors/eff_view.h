#ifndef EFF_VIEW_H
#define EFF_VIEW_H

// Effects page: one of the two effect engines (FX1 = 15, FX2 = 16) with its EQ,
// cut filters, sends, pans, foot switch, five effect blocks and presets.

#include <QByteArray>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "chartview.h"
#include "sectionstrip.h"

class AckNotice;
class EqSection;
namespace EffectBlocks {
struct Param;
}
class LoadFxMode;
class QAbstractSlider;
class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QSignalMapper;
class QSlider;
class QToolButton;

namespace Ui {
class EFF_View;
}

class EFF_View : public QWidget
{
    Q_OBJECT

public:
    EFF_View(Chartview* chart, QWidget* parent = nullptr);
    ~EFF_View() override;

    // Loads every widget from the record of channel 15 or 16; sends nothing.
    void loadChannel(int channel);
    int channel() const { return fxIndex + 15; }
    bool isLoaded() const { return fxIndex == 0 || fxIndex == 1; }

    // Chart coupling, called by the workspace while this page is shown.
    void selectBand(int band);
    void applyChartValue(GEQ_Param param);
    void syncCutSliders();
    void refreshEq();
    void refreshSwitchButton(int id);

    void retranslate();
    static QString fxModeName(int n);

    // Lookups of the page's widgets (0..3 AUX sends, 0..2 section buttons).
    QSlider* sendLevelSlider(int i) const;
    QLabel* sendLevelLabel(int i) const;
    QPushButton* sectionButton(int i) const;
    LoadFxMode* presetDialog() const { return loadFxMode; }
    QMenu* saveMenu() const { return saveMenuObject; }
    // Whether the window has a console; offline, presets and user modes are
    // refused as with the link closed. A page without a window follows the
    // link alone.
    // Offline, the preset dialog closes: a preset chosen then would reach nothing.
    void setOnline(bool on);

    void sendBandFreqFromModel(int band, bool toChart);
    void sendBandQFromModel(int band, bool toChart);

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

private:
    void showFootSwitch();
    void showAuxPans();

private slots:
    void SetFxIDText();
    void ScrollBarValueChanged(int value);
    void allPushButtonSLot(int section);
    void onParamInit();
    // The console's effect block is in the record.
    void showConsoleBlock();
    void SaveMenu_slot(int num);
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
    void allButtonSlot_Mode_SW(int num);
    void allSliderSlot_Vol(int num);
    void CheckBoxSlot_Mode(int num);
    void CheckBoxSlot_Type(int num);
    void allWahWahSlot_vol(int num);
    void allDistortionSlot_vol(int num);
    void allPitchShiftSlot_vol(int num);
    void allReverbDelaySlot_vol(int num);
    void allModeFxSlot_vol(int num);
    void on_comboBox_Reverb_currentIndexChanged(int index);
    void on_comboBox_Mode_currentIndexChanged(int index);
    void setSynchronized(int code, int channel, int index);
    void on_comboBox_FootSW_currentIndexChanged(int index);
    void on_toolButton_LoadMode_clicked();
    void on_horizontalSlider_Pan_AUX1_valueChanged(int value);
    void on_horizontalSlider_Pan_AUX2_valueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct FxChannelData& record() const;
    // Returns the frame sent.
    QByteArray send(int type, int index = -1, int value = -1);
    bool linkOpen();
    bool chartIsOurs() const;

    // Effect blocks.
    void refreshEffects();
    void refreshTypeDependentSliders(int block, int type);
    void refreshBlockSwitches();
    void checkDistortionType(int type);
    void checkWahType(int type);
    void blockParamChanged(int block, int element);
    void showBlockParam(int block, int element);
    void typeChanged(int block, int type);
    QSignalMapper* blockMapper(int block) const;
    // The slider and value label of a block parameter (found once, in table order).
    struct ParamWidgets
    {
        QAbstractSlider* slider = nullptr;
        QLabel* label = nullptr;
    };
    const ParamWidgets& widgetsOf(const EffectBlocks::Param* p) const;

    void refreshSends();
    void setPan(int which);

    void buildSaveMenu();
    void connectValueMapper(QAbstractSlider* slider, QSignalMapper* mapper, int id);
    void connectActionMapper(QAction* action, QSignalMapper* mapper, int id);

    Chartview* chart;
    Ui::EFF_View* ui;
    QStringList footSwitchItems;
    QSignalMapper* sectionMapper = nullptr;
    QButtonGroup* switchGroup = nullptr;
    QButtonGroup* blockSwitchGroup = nullptr;
    QButtonGroup* wahTypeGroup = nullptr;
    QButtonGroup* distortionTypeGroup = nullptr;
    QSignalMapper* sendMapper = nullptr;
    QSignalMapper* wahWahMapper = nullptr;
    QSignalMapper* distortionMapper = nullptr;
    QSignalMapper* pitchShiftMapper = nullptr;
    QSignalMapper* reverbDelayMapper = nullptr;
    QSignalMapper* modeFxMapper = nullptr;
    int fxIndex = -100;
    bool ready = false;
    LoadFxMode* loadFxMode = nullptr;
    EqSection* eq = nullptr;
    QMenu* saveMenuObject = nullptr;
    QSignalMapper* saveMapper = nullptr;
    AckNotice* notice = nullptr;
    bool online = true;
    QVector<ParamWidgets> paramWidgets;
    SectionStrip strip;
};

#endif // EFF_VIEW_H
