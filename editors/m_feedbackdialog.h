#ifndef M_FEEDBACKDIALOG_H
#define M_FEEDBACKDIALOG_H

// Feedback-suppressor dialog of one unit (35 or 36), shown non-modally: input
// sends, output assignment, six bands with their slider modes, master switch.

#include <QByteArray>
#include <QDialog>

class QAbstractButton;
class QPushButton;
class QSignalMapper;
class QSlider;
class QToolButton;
struct FeedbackUnitData;

namespace Ui {
class M_FeedBackDialog;
}

class M_FeedBackDialog : public QDialog
{
    Q_OBJECT

public:
    M_FeedBackDialog(int unit, QWidget* parent = nullptr);
    ~M_FeedBackDialog() override;

    // Sets the captions the dialog owns again after a language change.
    void retranslate();
    bool isShown() const { return shown; }
    // Redraws an open dialog from the tables after a whole reload; sends nothing.
    void reload();

signals:
    void CommunicationWrite(QByteArray, QByteArray);

private slots:
    void CHButtonClick_slot(int num);
    void OUTButtonClick_slot(int num);
    void MainButtonClick_Slot();
    void PEQ_SW_ButtonClick_slot(int num);
    void Gain_ButtonClick_slot(int num);
    void Freq_ButtonClick_slot(int num);
    void QVAL_ButtonClick_slot(int num);
    void PEQ_SliderChange_slot(int num);

public slots:
    void setSynchronized(int, int, int);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A language change sets the captions again.
    void changeEvent(QEvent* event) override;

private:
    enum SliderMode { GainMode = 0, FreqMode = 1, QMode = 2 };

    FeedbackUnitData& record() const;
    void send(int type, int index);
    // Toggles a 0/127 value: 127 from 0, 0 from anything else.
    static int toggled(int value);
    void refreshAll();
    void setBandSlider(int band, int minimum, int maximum, int value);
    // The record field a band's slider edits in a mode, and the value its views
    // show (-1, null for an unknown mode).
    qint32* modeField(int band, int mode) const;
    int modeValue(int band, int mode) const;
    void bindBandSlider(int band);
    void chooseMode(int band, int mode);
    void refreshBandTexts(int band);
    // Stores v in the record field the band's slider edits in mode.
    void storeModeValue(int band, int mode, int v);
    // The value text of the slider's mode for band, showing v.
    void showModeText(int band, int mode, int v);
    void highlight(int band, int mode);
    void highlightGainButton(int band);
    void highlightFreqButton(int band);
    void highlightQButton(int band);
    void setSwitchLook(QToolButton* button, int on, int radius);

    QToolButton* channelButton(int index) const;
    QToolButton* outputButton(int index) const;
    QToolButton* bandSwitchButton(int index) const;
    QPushButton* bandGainButton(int index) const;
    QPushButton* bandFreqButton(int index) const;
    QPushButton* bandQButton(int index) const;
    QSlider* bandSlider(int index) const;

    static void connectClickMapper(QAbstractButton* button, QSignalMapper* mapper, int id);

    Ui::M_FeedBackDialog* ui;
    int unit;
    QSignalMapper* mapper = nullptr;
    bool loading = false;
    bool shown = false;
    bool sliderGuard = false;
};

#endif // M_FEEDBACKDIALOG_H
