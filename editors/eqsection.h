#ifndef EQSECTION_H
#define EQSECTION_H

// The EQ section a channel editor shares with the EQ chart: band widgets,
// cut-filter sliders, labels and combos, the EQ switch and the band-1/last-band
// shelf buttons. The editor keeps its own auto-connected slots and forwards
// them here; the section stores into the record it is given, sends through the
// editor's sender and keeps widgets and chart in step. Any number of bands.

#include <QObject>
#include <QVector>

#include <functional>

#include "chartview.h"
#include "sliderhold.h"

class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class QWidget;
class DDoubleSpinBox;
struct InputChannelData;
struct FxChannelData;
struct OutputChannelData;

// Addresses of one channel's EQ fields. lowShelf and highShelf stay null for
// a record without shelves.
struct EqRecord
{
    qint32* gain = nullptr;      // bandCount values, 120 = 0 dB
    qint32* q = nullptr;         // Q x 10
    qint32* freq = nullptr;      // Hz
    qint32* hpfFreq = nullptr;
    qint32* lpfFreq = nullptr;
    qint32* hpfType = nullptr;
    qint32* lpfType = nullptr;
    qint32* eqSwitch = nullptr;
    qint32* lowShelf = nullptr;  // band 1: 127 shelf, 0 peak
    qint32* highShelf = nullptr; // band 5: 127 shelf, 0 peak

    bool isValid() const;
    static EqRecord of(InputChannelData& r);
    static EqRecord of(FxChannelData& r);
    static EqRecord of(OutputChannelData& r);
};

// The section's widgets. find() looks them up by the forms' object names:
// horizontalSlider_DB<n>, lineEdit_EQ_DB<n>, lineEdit_EQ_Freq<n>,
// doubleSpinBox_Q<n> (n from 1), horizontalSlider_LCut/HCut, label_LCut/HCut,
// comboBox_L/H, toolButton_eq_sw, toolButton_ls1/pass1/ls5/pass5 (the last
// four may be absent).
struct EqWidgets
{
    QVector<QSlider*> gainSliders;
    QVector<QLineEdit*> gainEdits;
    QVector<QLineEdit*> freqEdits;
    QVector<DDoubleSpinBox*> qBoxes;
    QSlider* lowCutSlider = nullptr;
    QSlider* highCutSlider = nullptr;
    QLabel* lowCutLabel = nullptr;
    QLabel* highCutLabel = nullptr;
    QComboBox* lowCutCombo = nullptr;
    QComboBox* highCutCombo = nullptr;
    QToolButton* eqSwitch = nullptr;
    QToolButton* lowShelfButton = nullptr;  // band 1 as shelf
    QToolButton* lowPeakButton = nullptr;   // band 1 as peak
    QToolButton* highShelfButton = nullptr; // band 5 as shelf
    QToolButton* highPeakButton = nullptr;  // band 5 as peak

    static EqWidgets find(QWidget* page, int bands);
};

class EqSection : public QObject
{
    Q_OBJECT

public:
    // What an edit changed; Band is a chart drag (gain, Q and frequency at once).
    enum Field { BandGain, BandFreq, BandQ, Band, HpfFreq, LpfFreq, HpfType, LpfType,
                 EqSwitch, LowShelf, HighShelf };
    // Shelf ids: band 1 and band 5.
    enum Shelf { LowShelfBand = 0, HighShelfBand = 1 };

    // Sends one command of the editor's channel: AllData::buildCommand(type, channel, index).
    using Sender = std::function<void(int type, int index)>;
    // Called after an edit was stored and sent (the stereo link copies it).
    using EditHook = std::function<void(Field field, int band)>;

    // ready is the editor's flag: widget edits act only while it is true, and
    // every refresh here clears it while it moves widgets (then restores it).
    EqSection(Chartview* chart, const EqWidgets& widgets, bool* ready, QObject* parent);

    void setSender(Sender sender) { send = std::move(sender); }
    void setEditHook(EditHook hook) { edited = std::move(hook); }
    // The record the section edits; load() binds its controls and the chart to it.
    void setRecord(const EqRecord& record) { rec = record; }
    const EqRecord& record() const { return rec; }
    int bandCount() const { return bands; }
    const EqWidgets& widgets() const { return w; }

    // Loading: chart curve with refresh held back, switch and bypass, band
    // widgets, shelves, cut labels, sliders and combos. finishLoad() lets the
    // chart redraw (and drops its selection). reload() is both, for a whole EQ block.
    void load();
    void finishLoad();
    void reload();
    // Cut handles movable and both visible (every input-type editor does this on load).
    void showCutHandles();

    // Widget edits, forwarded by the editor's slots. Nothing while not ready or no record.
    void gainSliderMoved(int band, int value);
    void gainEdited(int band);
    void freqEdited(int band);
    void qEdited(int band);
    void cutSliderMoved(int which, int position); // 0 low cut, 1 high cut
    void cutTypeChosen(int which, int index);
    void toggleEqSwitch();
    void chooseShelf(int shelf, bool asShelf);

    // Chart coupling.
    void selectBand(int band);
    void applyChartValue(const GEQ_Param& param);
    void syncCutSliders();
    void refreshBands();
    // Watches focus on the band sliders and both cut sliders through filterOwner's eventFilter.
    // Validators on the band edits (numbers only: the limits are the slots') and
    // the popup lists of both filter-type combos, owned by owner.
    void prepareWidgets(QWidget* owner);
    void installFocusFilter(QObject* filterOwner);
    // For the editor's eventFilter: a focus-in on a band slider selects the band,
    // on the low-cut slider the low-cut handle (and with highCutToo the high-cut
    // slider the high-cut handle). Never consumes the event.
    void focusEvent(QObject* watched, QEvent* event, bool highCutToo = false);

    // Echo refresh pieces (the caller holds the ready flag).
    void refreshCutFreq(int which);
    void refreshCutType(int which);
    // The switch's look; the chart's bypass too when toChart (the page owns the chart).
    void refreshSwitch(bool toChart = true);
    void refreshBand(int band);
    // Every band and cut control shows its field (an editor not on the chart).
    void showControls();
    void refreshShelf(int shelf);
    void shelfLooks(int shelf);

    // Band widgets and senders.
    void setBandGainWidgets(int band, float dB);
    void setBandGainText(int band, float dB);
    void setBandFreqText(int band, float hz);
    void setBandQText(int band, float q);
    void sendBandGain(int band, bool toChart);
    void sendBandFreq(int band, int hz, bool toChart);
    void sendBandQ(int band, float q, bool toChart);

    // Q x 10 of a spin-box value, rounded to nearest (halves away from zero).
    static int qToRaw(float q);

    // True while channel is the one being edited: DeviceState::currentChannel,
    // or, while the DCA dialog holds currentChannel at a group (37-42), the
    // channel of the page on screen. Echo refreshes and the shared chart follow it.
    static bool editsChannel(int channel, const QWidget* page);

    // A reset applies to every band and cut: no field of the section stays held.
    void releaseHolds();

    static const char* const shelfChosenLook;
    static const char* const shelfUnchosenLook;

private:
    bool acting() const { return *ready && rec.isValid(); }
    bool validBand(int band) const { return band >= 0 && band < bands; }
    static void dropFocus(QLineEdit* edit);
    static bool readNumber(const QLineEdit* edit, float* value);
    void emitSend(int type, int index);
    void emitEdited(Field field, int band);
    void selectPoint(int point);
    void placeCutSlider(int which, int hz);
    // Every control joins the record's field it shows.
    void bindControls();
    void showBandControls(int band);
    void showCut(int which);
    // What the views of a field show: the operator's latest value while it is held.
    int shown(qint32& field) const { return FieldHold::shown(field); }
    float shownGain(int band) const;
    float shownQ(int band) const;
    // A step of a field through an edit, or a chart value the chart did not
    // step itself: stored, and shown by the field's other views; false when
    // it changed nothing.
    bool stepField(qint32& field, int value, QObject* by);
    // A value the operator committed through by (a typed edit): stored and
    // stepped even when the field's views show it already, as the record may
    // hold the console's since.
    void commitField(qint32& field, int value, QObject* by);
    // A value typed in edit and committed: commitField when the operator typed
    // in it, else stepField.
    void typedField(qint32& field, int value, QLineEdit* edit);
    // A control's value stored in field. When the operator worked the control,
    // its binder stepped the field and the step showed it on the field's other
    // views; true for a value set otherwise, which they are to show now.
    bool store(qint32& field, int value);
    void sendBandFrom(int band, bool toChart);
    void sendBand(int band);
    void sendCut(int which);
    qint32& cutFreq(int which) const { return which == 0 ? *rec.hpfFreq : *rec.lpfFreq; }
    qint32& cutType(int which) const { return which == 0 ? *rec.hpfType : *rec.lpfType; }
    QSlider* cutSlider(int which) const { return which == 0 ? w.lowCutSlider : w.highCutSlider; }
    QComboBox* cutCombo(int which) const { return which == 0 ? w.lowCutCombo : w.highCutCombo; }
    // True while the chart's points are views of this record.
    bool onChart() const;
    void setCutLabel(int which, int hz);
    int shelfBand(int shelf) const { return shelf == LowShelfBand ? 0 : 4; }
    qint32* shelfField(int shelf) const { return shelf == LowShelfBand ? rec.lowShelf : rec.highShelf; }

    Chartview* chart;
    EqWidgets w;
    bool* ready;
    int bands;
    EqRecord rec;
    Sender send;
    EditHook edited;
};

#endif // EQSECTION_H
