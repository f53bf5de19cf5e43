#ifndef MAINVIEW_H
#define MAINVIEW_H

// Channel workspace: the selected input and output, the EQ chart and the
// stacked channel editors.

#include <QWidget>
#include <QByteArray>

#include <functional>

#include "chartview.h"

class QEvent;
class QLabel;
class QSlider;
class QStackedLayout;
class QToolButton;
class InputView;
class StereoView;
class DigitalView;
class EFF_View;
class MainOutputView;
class OutputView;

namespace Ui {
class MainView;
}

class MainView : public QWidget
{
    Q_OBJECT

public:
    explicit MainView(QWidget* parent = nullptr);
    ~MainView() override;

    // Makes channel 0-21 the channel being edited; sends no frame.
    void showChannel(int channel);
    // Reloads the chart from channel's record when it is the edited channel.
    void refreshChannelEq(int channel);
    void refreshInputLink();

    // The six editors are built after the window's first paint, one per
    // event-loop turn in stack order (buildEditorsLater); one needed meanwhile
    // is built alone at once and the others follow. Needed with no late build
    // to follow, it is built with those before it in stack order. Built in any
    // order, they keep their stack order in the stack and the focus chain.
    void buildEditorsLater();
    void buildEditors();
    // While the window is busy with the console (whose answers must not wait
    // for them), the editors built later wait; they go on when it is idle.
    void setBusy(bool busy);
    // Whether the window has a console; the effects page acts only then.
    void setOnline(bool on);
    // Main meter byte; above 127 shows full.
    void setMainMeterL(int level);
    void setMainMeterR(int level);
    // Every meter of both strips and the main meter to zero, shown or hidden.
    void clearMeters();
    // Channel of the active side, -1 before the first channel is shown.
    int activeChannel() const;

    static void setMuteButtonStyle(QToolButton* button, int on);
    static void setPflButtonStyle(QToolButton* button, int on);

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void FxModechange();
    void interfaceEnabled(bool enable);
    void enterSelectWindow();
    void setSynchronized_sign(int code, int channel, int index);
    // The effects page's preset dialog recalled or uploaded an engine's effects.
    void effectsRequested(int channel, QByteArray request);

protected slots:
    void EQ_ValueChange(GEQ_Param Param);
    void selectChang(int num);
    void EQ_ViewSizeChange();

private slots:
    void on_comboBox_INCH_currentIndexChanged(int index);
    void on_toolButton_Mute_Input_clicked();
    void on_toolButton_PFL_Input_clicked();
    void on_toolButton_Mute_Output_clicked();
    void on_toolButton_PFL_Output_clicked();
    void on_horizontalSlider_Input_valueChanged(int value);
    void on_horizontalSlider_Output_valueChanged(int value);
    void on_comboBox_OUTCH_currentIndexChanged(int index);
    void on_toolButton_Input_enter_clicked();
    void on_toolButton_Output_enter_clicked();
    void on_toolButton_Reset_clicked();
    void on_toolButton_RTA_clicked();
    void UpdateVumeter();
    void setSynchronized(int code, int channel, int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showInputChannel(int channel);
    void showOutputChannel(int channel);
    // Redraws a strip from channel c's record and, if asked, loads and raises its editor.
    void showFader(int c, QSlider* slider, QLabel* label);
    void showStrip(int c, bool raiseEditor, QToolButton* pfl, QToolButton* mute, QSlider* slider, QLabel* label);
    void setChannelTitle(int channel);
    void setAuxTitle(int channel);
    void updateMeterVisibility();
    void fillInputChannelList();
    void fillOutputChannelList();
    void selectListEntries();
    void retranslate();
    void send(int type, int channel, int index = -1);
    void toggleSwitch(int channel, qint32* (*field)(int), QToolButton* button,
                      void (*style)(QToolButton*, int), int type);
    // Calls f with the editor of channel, built if need be; nothing for a
    // channel without one.
    template <typename F>
    void withEditor(int channel, F f);
    // The editors in stack order.
    enum Editor { InputEditor, StereoEditor, DigitalEditor, EffectsEditor, MainOutputEditor, OutputEditor, EditorCount };
    // The editor of channel, -1 for a channel without one.
    static int editorOf(int channel);
    // Editor k, nullptr while it is not built.
    QWidget* editorAt(int k) const;
    void buildEditor(int k);
    // Builds the first editor in stack order not built yet; false when all are.
    bool buildNextEditor();
    void scheduleBuild(int ms);

    Ui::MainView* ui;
    QStackedLayout* stack;
    InputView* inputView;
    StereoView* stereoView;
    DigitalView* digitalView;
    EFF_View* effView;
    MainOutputView* mainOutputView;
    OutputView* outputView;
    int editorsBuilt;
    // buildEditorsLater was called: the editors not built follow by themselves.
    bool lateBuild;
    bool buildScheduled;
    bool busy;
    bool online = false;
    // A build step came while busy and waits for idle.
    bool buildPaused;
    // A language change reached the page since it was built.
    bool languageChanged;
    bool inputActive;
    bool ready;
    int currentInput;
    int currentOutput;
};

#endif // MAINVIEW_H
