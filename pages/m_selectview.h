/*
 * Declares a page widget that keeps pointers to its form's controls in tables indexed by channel,
 * so that one slot for each kind of control can serve a whole row of strips from a number. Frames
 * leave through CommunicationWrite as a check and data pair. News of a change is passed between
 * pages as a code, a channel and a sub value: Synchronized_sign sends it out and setSynchronized
 * takes it in.
 */
#ifndef M_SELECTVIEW_H
#define M_SELECTVIEW_H

// All-channels overview: strips of every channel, the DCA groups and the
// main meters.

#include <QWidget>
#include <QByteArray>

class QEvent;
class QFrame;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;
class Vumeter2;

namespace Ui {
class M_SelectView;
}

class M_SelectView : public QWidget
{
    Q_OBJECT

public:
    explicit M_SelectView(QWidget* parent = nullptr);
    ~M_SelectView() override;

    // Reloads the whole overview from the tables; sends no frame.
    void refreshAll();
    void updateLinkFrames();
    // Main meter byte; above 127 shows full.
    void setMainMeterL(int level);
    void setMainMeterR(int level);
    void retranslate();

    // Widgets by channel (0-21, DCA 37-42, link pair 1-6); nullptr elsewhere.
    QLabel* faderLabel(int channel) const;
    QSlider* faderSlider(int channel) const;
    QToolButton* muteButton(int channel) const;
    QToolButton* pflButton(int channel) const;
    QToolButton* enterButton(int channel) const;
    QToolButton* phantomButton(int channel) const;
    QSlider* panSlider(int channel) const;
    QLabel* panLabel(int channel) const;
    QToolButton* assignButton(int side, int channel) const;
    Vumeter2* inputMeter(int channel) const;
    Vumeter2* outputMeter(int channel) const;
    QFrame* linkFrame(int pair) const;
    QLabel* linkLabel(int pair) const;
    QToolButton* outputSelectButton(int channel) const;
    QSlider* dcaFaderSlider(int channel) const;
    QLabel* dcaFaderLabel(int channel) const;
    QToolButton* dcaMuteButton(int channel) const;
    QToolButton* dcaClearButton(int channel) const;
    QToolButton* dcaEnterButton(int channel) const;
    // Returns the stored number as it stands, with no range check, so a caller has to test it
    // before using it as an index.
    int shownOutput() const { return currentOutput; }

    // Static and typed on QWidget, so another page can style its own buttons without an instance
    // of this one.
    static void setMuteButtonStyle(QWidget* button, int on);
    static void setPflButtonStyle(QWidget* button, int on);
    static void setPhantomButtonStyle(QWidget* button, int on);

signals:
    void enterInterface(int channel);
    void CommunicationWrite(QByteArray check, QByteArray data);
    // An emit that gives the code alone carries channel -1 and sub 0.
    void Synchronized_sign(int code, int channel = -1, int sub = 0);

public slots:
    void setSynchronized(int code, int channel, int sub);
    void UpdateVumeter();

protected slots:
    void all_Button_allOut_slot(int num);
    void all_Button_enter_slot(int num);
    void all_DCA_Button_Clean_slot(int num);
    void all_Button_mute_slot(int num);
    void all_DCA_Button_mute_slot(int num);
    void all_Button_PFL_slot(int num);
    void all_Button_48V_slot(int num);
    void all_Slider_Fader_slot(int value, int num);
    void all_Slider_PAN_slot(int vlaue, int num);
    void all_Button_send_L_slot(int num);
    void all_Button_send_R_slot(int num);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void send(int type, int channel, int index = -1);
    void toggleInputAssign(int side, int channel);
    void toggleOutputAssign(int side, int channel);
    void setInputAssignStyle(int side, int channel);
    void setOutputAssignStyle(int side, int channel);
    void setOutputSelectStyle(int channel, bool selected);
    void sendAssign(int side, int channel);
    void toggleAssign(int side, int channel);
    void showFader(int channel);
    void showDca(int channel);
    void showPan(int channel);
    QWidget* outputPage(int channel) const;

    Ui::M_SelectView* ui;
    int currentOutput;
    bool ready;

    // Widget tables built once from the form.
    enum { Channels = 22, Dcas = 6 };
    // With 22 entries, channels 0 to 21 index these tables directly. DCA channels 37 to 42 and
    // link pairs 1 to 6 have tables of six, so their numbers must be shifted to 0 to 5 first; pair
    // 6 used as it is would run past the end.
    QToolButton* mutes[Channels];
    QToolButton* pfls[Channels];
    QToolButton* enters[Channels];
    QSlider* faders[Channels];
    QLabel* faderLabels[Channels];
    // Shorter than its neighbours: an index here must be checked against 12, not against Channels.
    QToolButton* phantoms[12];
    QSlider* pans[Channels];
    QLabel* panLabels[Channels];
    // The first index is the side, 0 or 1, and the second is the channel.
    QToolButton* assigns[2][Channels];
    Vumeter2* leftMeters[Channels];
    Vumeter2* rightMeters[Channels];
    QToolButton* selectors[Channels];
    QWidget* pages[Channels];
    QSlider* dcaFaders[Dcas];
    QLabel* dcaLabels[Dcas];
    QToolButton* dcaMutes[Dcas];
    QToolButton* dcaClears[Dcas];
    QToolButton* dcaEnters[Dcas];
    QFrame* linkFrames[6];
    QLabel* linkLabels[6];
};

#endif // M_SELECTVIEW_H
