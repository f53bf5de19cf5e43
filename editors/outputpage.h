#ifndef OUTPUTPAGE_H
#define OUTPUTPAGE_H

// What the AUX and the main output pages share: the record of the shown output,
// the EQ section on its twelve bands, the compressor, delay and switch displays,
// sending, the echo refresh, the section strip and the set-up of the form's
// validators, popups and scroll bar. Each page owns one and forwards to it.

#include <QByteArray>
#include <QObject>
#include <QVector>

#include <functional>

#include "chartview.h"
#include "sectionstrip.h"

class DDoubleSpinBox;
class EqSection;
class QLineEdit;
class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolButton;
class QWidget;
struct OutputChannelData;

class OutputPage : public QObject
{
    Q_OBJECT

public:
    enum { Bands = 12, NoChannel = -100 };
    // Switch button ids.
    enum { AssignL = 0, AssignR = 1, EqSwitchId = 100, CompSwitchId = 101, PhaseId = 102 };

    // page: the page after setupUi; leftDelay: object name stem of its left
    // delay slider and label ("Delay" or "Delay_L"); sections: the section
    // buttons and their frames, left to right.
    OutputPage(QWidget* page, Chartview* chart, bool* ready, int* outputIndex, const QString& leftDelay,
               const QVector<QPushButton*>& sections, const QVector<QFrame*>& sectionFrames);

    EqSection* eq() const { return section; }
    bool loaded() const;
    int channel() const;
    OutputChannelData& record() const;
    bool isCurrent() const;

    // AllData::buildCommand for the shown output, then the check; emitted by the page.
    void send(int type, int index = -1);

    // Delay step in ms of the connected model: 0.3, 0.8, else 0.
    static double delayStep();
    static QString delayText(int v);

    // Displays. Nothing while no channel is loaded; a held slider keeps its value.
    void showDelay(int side);  // 0 left, 1 right
    void showCompressor();
    void refreshSwitchButton(int id);

    // Loading: the EQ section with the chart held back (finishLoad lets it redraw).
    // The page holds its ready flag clear from before beginLoad to after finishLoad.
    void beginLoad(int index);
    void finishLoad();

    // Switch click (no ready test); returns false for an id without a field.
    bool toggleSwitch(int id);
    // A compressor slider moved (drag, keys or wheel) while ready: stores, labels
    // and sends type 8.
    void compressorMoved(QSlider* slider, int value);
    // A delay slider moved while ready (side 0 left, 1 right).
    void delayMoved(int side, int value);

    // Whole-EQ refresh: the chart only while this output is the current channel.
    void refreshEq();
    // Echo codes both pages handle; false when the code is not one of them.
    bool applyEcho(int code, int index);
    // One console echo: acts only while this output is current, for its own
    // channel, with the ready flag clear; pageCodes takes the page's own codes.
    void echo(int code, int channel, int index, const std::function<void(int code, int index)>& pageCodes);

    // Section strip.
    void scrollToSection(int i);
    void scrollValueChanged(int v);
    QPushButton* sectionButton(int i) const;

    // The EQ and compressor captions both pages set again on a language change.
    void retranslateCaptions();

    // Chart point of a focused band or cut slider.
    void focusEvent(QObject* watched, QEvent* event);

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

private:
    QSlider* findSlider(const QString& name) const;
    QLabel* findLabel(const QString& name) const;
    void setCompressorLabel(QSlider* slider, int value);
    qint32* compressorField(QSlider* slider) const;

    QWidget* page;
    Chartview* chart;
    bool* ready;
    int* outputIndex;
    EqSection* section;
    QSlider* delaySlider[2];
    QLabel* delayLabel[2];
    QSlider* attack;
    QSlider* release;
    QSlider* threshold;
    QSlider* ratio;
    QLabel* compLabel[4]; // of attack, release, threshold, ratio
    QToolButton* phaseButton;
    QToolButton* compButton;
    QToolButton* assignButton[2];
    QScrollArea* scroll;
    SectionStrip strip;
};

// The editor operations both output pages offer the workspace, on their OutputPage.
class OutputEditorApi
{
public:
    void refreshEq();
    void selectBand(int band);
    void applyChartValue(GEQ_Param param);
    void syncCutSliders();
    void setBandGainWidgets(int band, float dB);
    void setBandFreqText(int band, float hz);
    void setBandQText(int band, float q);
    // Band widgets 0-11 and section buttons; null outside the range.
    QSlider* bandGainSlider(int band) const;
    QLineEdit* bandGainEdit(int band) const;
    QLineEdit* bandFreqEdit(int band) const;
    DDoubleSpinBox* bandQSpinBox(int band) const;
    QPushButton* sectionButton(int i) const;

protected:
    OutputPage* common = nullptr;
};

#endif // OUTPUTPAGE_H
