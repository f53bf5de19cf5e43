/*
 * Shows one input strip and one output strip next to a stack of channel editors that share a
 * single EQ chart. A channel is chosen through showChannel, a list or an enter button; the strip
 * is then loaded with ready clear, and the editor that editorOf names is raised. A user's change
 * is written to the shared tables first and then sent as a frame by send, which is given no value
 * of its own. Echoes enter through setSynchronized, which passes them to the editors and redraws
 * the strips from the tables. Editors are built on demand or one at a time from a timer, so reach
 * them through withEditor or test the pointer for null.
 */
#include "mainview.h"
#include "sliderhold.h"
#include "ui_mainview.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <QScopedValueRollback>
#include <QStackedLayout>
#include <QTimer>

#include "alldata.h"
#include "digitalview.h"
#include "eqsection.h"
#include "dlistview.h"
#include "eff_view.h"
#include "loadfxmode.h"
#include "inputview.h"
#include "mainoutputview.h"
#include "outputview.h"
#include "latebuild.h"
#include "stereoview.h"
#include "stripwidgets.h"

namespace {

// The two popup styles differ in text colour alone.
const char kPopupWhite[] =
    "QListView{border:1px solid rgb(0, 160, 230);background-color: rgba(0, 160, 230, 230);"
    "color: rgb(255,255,255);}";
const char kPopupBlack[] =
    "QListView{border:1px solid rgb(0, 160, 230);background-color: rgba(0, 160, 230, 230);"
    "color: rgb(0,0,0);}";

// Row 0 is the main channel and the aux channels follow, so 17 gives 1 and 20 gives 4. The output
// list handler reverses this with index + 16, and fillOutputChannelList must add its rows in the
// same order.
int outputListIndex(int channel)
{
    return channel == AllData::MainChannel ? 0 : channel - 16;
}

} // namespace

MainView::MainView(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MainView)
{
    ui->setupUi(this);

    attachPopupList(ui->comboBox_INCH, this, kPopupWhite);
    attachPopupList(ui->comboBox_OUTCH, this, kPopupBlack, new QListView);

    // -1 means that no channel has been chosen. The first showChannel call gives both sides a
    // channel.
    currentOutput = -1;
    currentInput = -1;
    // The list fills below therefore run with ready set, but their handlers still return early
    // because neither box can have focus during construction.
    ready = true;
    inputActive = true;

    // editorAt reads these pointers to tell whether an editor exists, so they must be null before
    // the first build.
    inputView = nullptr;
    stereoView = nullptr;
    digitalView = nullptr;
    effView = nullptr;
    mainOutputView = nullptr;
    outputView = nullptr;
    editorsBuilt = 0;
    lateBuild = false;
    buildScheduled = false;
    busy = false;
    buildPaused = false;
    languageChanged = false;

    stack = new QStackedLayout(ui->widget_control);
    stack->setContentsMargins(0, 0, 0, 0);

    // There is one chart for all the editors. Its signals come to this page, which hands them to
    // the editor of the active channel, so editors do not compete for them.
    Chartview* chart = ui->widget_EQ_View;
    connect(chart, SIGNAL(valueChange(GEQ_Param)), this, SLOT(EQ_ValueChange(GEQ_Param)));
    connect(chart, SIGNAL(selectChang(int)), this, SLOT(selectChang(int)));
    connect(chart, SIGNAL(sizeChange()), this, SLOT(EQ_ViewSizeChange()));
    connect(ui->pushButton_home, &QPushButton::clicked, this, &MainView::enterSelectWindow);

    fillInputChannelList();
    fillOutputChannelList();
}

MainView::~MainView()
{
    // Frees the struct of pointers; the widgets themselves are children of this page and go with
    // it.
    delete ui;
}

// Gives the editor slot for a channel, or -1 when no editor handles it: 12 is digital, 14 stereo,
// 16 effects and 20 output. The ranges must match the dispatch in withEditor, or that method would
// build one editor and then call another that may still be null.
int MainView::editorOf(int channel)
{
    // Tested first, because -1 would otherwise pass the check for channels below 12.
    if (channel < 0)
        return -1;
    if (channel < 12)
        return InputEditor;
    if (channel == 12)
        return DigitalEditor;
    if (channel <= 14)
        return StereoEditor;
    if (channel <= 16)
        return EffectsEditor;
    if (channel <= 20)
        return OutputEditor;
    return channel == AllData::MainChannel ? MainOutputEditor : -1;
}

// A null result means either not built yet or a number outside the known editors, and the build
// code uses it as its test for a missing editor.
QWidget* MainView::editorAt(int k) const
{
    switch (k) {
    case InputEditor: return inputView;
    case StereoEditor: return stereoView;
    case DigitalEditor: return digitalView;
    case EffectsEditor: return effView;
    case MainOutputEditor: return mainOutputView;
    case OutputEditor: return outputView;
    default: return nullptr;
    }
}

void MainView::buildEditor(int k)
{
    // A repeated call for the same k does nothing, so an editor is never created or connected
    // twice.
    if (k < 0 || k >= EditorCount || editorAt(k))
        return;
    // Given the language change that start-up gave them once built.
    Chartview* chart = ui->widget_EQ_View;
    QWidget* editor = nullptr;
    switch (k) {
    // The member is set in the same statement as the local pointer, so editorAt already finds the
    // new editor in the loop further down.
    case InputEditor: editor = inputView = new InputView(chart, ui->widget_control); break;
    case StereoEditor: editor = stereoView = new StereoView(chart, ui->widget_control); break;
    case DigitalEditor: editor = digitalView = new DigitalView(chart, ui->widget_control); break;
    case EffectsEditor: editor = effView = new EFF_View(chart, ui->widget_control); break;
    case MainOutputEditor: editor = mainOutputView = new MainOutputView(chart, ui->widget_control); break;
    default: editor = outputView = new OutputView(chart, ui->widget_control); break;
    }
    // Keeps the count that lets scheduleBuild stop without looking at each pointer.
    ++editorsBuilt;
    // In the stack after the built editors before it; in the focus chain after
    // the last of them, or after the page's own widgets when none is built.
    int index = 0;
    QWidget* before = nullptr;
    QList<QWidget*> built;
    // Editors can be built out of order, so the position is counted from those that exist. With k
    // = 3 and editors 0 and 2 present, index ends at 2 and before is editor 2. The list also holds
    // the new editor, since its member is already set, which keeps it out of the search for the
    // page's own last focus widget.
    for (int j = 0; j < EditorCount; ++j) {
        QWidget* e = editorAt(j);
        if (!e)
            continue;
        built << e;
        if (j < k) {
            ++index;
            before = e;
        }
    }
    stack->insertWidget(index, editor);
    LateBuild::placeAfter(before ? LateBuild::lastFocusIn(before, {}) : LateBuild::lastFocusIn(this, built), editor);
    if (editor == inputView || editor == outputView)
        connect(editor, SIGNAL(interfaceEnabled(bool)), this, SIGNAL(interfaceEnabled(bool)));
    connect(editor, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    // Echoes from before this connection do not reach the editor; showStrip calls loadChannel on
    // it before raising it.
    connect(this, SIGNAL(setSynchronized_sign(int,int,int)), editor, SLOT(setSynchronized(int,int,int)));
    if (editor == effView) {
        connect(this, SIGNAL(FxModechange()), effView, SLOT(showConsoleBlock()));
        connect(effView->presetDialog(), SIGNAL(effectsRequested(int,QByteArray)), this,
                SIGNAL(effectsRequested(int,QByteArray)));
        // setOnline skips the effects editor while it is null, so the stored state is handed over
        // here.
        effView->setOnline(online);
    }
    // The flag tells whether this page has had a language change, an event that an editor created
    // afterwards could not have received.
    LateBuild::catchUpLanguage(editor, languageChanged);
}

// Builds the missing editor with the lowest number. True means that one was built and false that
// none was missing, so callers can use the result as a loop condition.
bool MainView::buildNextEditor()
{
    for (int k = 0; k < EditorCount; ++k) {
        if (!editorAt(k)) {
            buildEditor(k);
            return true;
        }
    }
    return false;
}

void MainView::buildEditors()
{
    while (buildNextEditor()) {
    }
}

void MainView::buildEditorsLater()
{
    // Set before the first step is scheduled, so that a channel opened from now on builds just its
    // own editor in withEditor.
    lateBuild = true;
    scheduleBuild(0);
}

// One editor after ms, then the next; a step due while busy waits for idle.
void MainView::scheduleBuild(int ms)
{
    // At most one timer step is pending at a time, and the chain ends once the count reaches
    // EditorCount.
    if (buildScheduled || editorsBuilt >= EditorCount)
        return;
    buildScheduled = true;
    // Passing this as the context object makes Qt drop the step if the page is destroyed first.
    QTimer::singleShot(ms, this, [this] {
        // Must be cleared before the scheduleBuild call below, which would otherwise return at its
        // own guard and end the chain after one editor.
        buildScheduled = false;
        if (busy)
            buildPaused = true;
        else if (buildNextEditor())
            scheduleBuild(0);
    });
}

void MainView::setBusy(bool on)
{
    busy = on;
    // buildPaused is set when a step fell due during the busy time. If none did, the timer is
    // still pending and nothing needs restarting.
    if (!busy && buildPaused) {
        buildPaused = false;
        scheduleBuild(0);
    }
}

void MainView::setOnline(bool on)
{
    online = on;
    if (effView)
        effView->setOnline(on);
}

// Calls f with the editor for a channel, building it first if needed. The editors are passed as
// their own types, so f is compiled for each of the six and each must have the members it uses.
// For -1 or a number without an editor, f is not called.
template <typename F>
void MainView::withEditor(int channel, F f)
{
    // During the late build the editor asked for comes alone, the others
    // follow; with none to follow, the stack's indices are final at once.
    const int needed = editorOf(channel);
    // Without the late build, editors are made in number order up to the needed one: with none
    // built and 3 needed, 0 to 3 are created.
    if (needed >= 0 && !editorAt(needed)) {
        if (lateBuild)
            buildEditor(needed);
        else
            while (!editorAt(needed) && buildNextEditor()) {
            }
    }
    if (channel >= 0 && channel < 12)
        f(inputView);
    else if (channel == 12)
        f(digitalView);
    else if (channel == 13 || channel == 14)
        f(stereoView);
    else if (channel == 15 || channel == 16)
        f(effView);
    else if (channel >= 17 && channel <= 20)
        f(outputView);
    else if (channel == AllData::MainChannel)
        f(mainOutputView);
}

// Can be -1 before a channel is chosen; withEditor then does nothing and refreshChannelEq returns.
int MainView::activeChannel() const
{
    return inputActive ? currentInput : currentOutput;
}

void MainView::setMuteButtonStyle(QToolButton* button, int on) { StripWidgets::setMuteStyle(button, on); }
void MainView::setPflButtonStyle(QToolButton* button, int on) { StripWidgets::setPflStyle(button, on); }

void MainView::send(int type, int channel, int index)
{
    const QByteArray frame = AllData::buildCommand(type, channel, index, -1);
    // An empty frame means there is nothing to send, so no signal is emitted.
    if (frame.isEmpty())
        return;
    // getCheck is not handed the frame, so keep this call directly after the buildCommand it
    // belongs to.
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

// --------------------------------------------------------------- showing ----

void MainView::showChannel(int channel)
{
    if (channel < 0 || channel > AllData::MainChannel)
        return;
    // Setting sliders and lists emits their change signals, and with ready set those slots would
    // write to the tables and send frames. The rollback restores the earlier value on leaving the
    // scope, so nested use does not set ready too soon.
    const QScopedValueRollback<bool> loading(ready, false);
    DeviceState::currentChannel = channel;
    // Whichever side was not asked for gets a default the first time: opening 17 sets the input to
    // 0, and opening 3 sets the output to the main channel. Both strips then have a channel, which
    // setSynchronized requires.
    if (channel > 16) {
        inputActive = false;
        currentOutput = channel;
        if (currentInput == -1)
            currentInput = 0;
    } else {
        inputActive = true;
        currentInput = channel;
        if (currentOutput == -1)
            currentOutput = AllData::MainChannel;
    }
    selectListEntries();
    setChannelTitle(channel);
    // Both strips are redrawn, but the channel passed decides which of them raises its editor: 5
    // raises an input editor, while the output strip just updates its controls.
    showInputChannel(channel);
    showOutputChannel(channel);
    updateMeterVisibility();
}

void MainView::selectListEntries()
{
    // Changes the list selection, so callers keep ready clear around this method.
    ui->comboBox_OUTCH->setCurrentIndex(currentOutput == -1 ? -1 : outputListIndex(currentOutput));
    // Input rows and channel numbers are the same, and -1 leaves the list without a selection.
    ui->comboBox_INCH->setCurrentIndex(currentInput);
}

// Draws the strip of currentInput, not of the argument; the argument decides only whether the
// editor is raised. Callers must therefore set currentInput first.
void MainView::showInputChannel(int channel)
{
    if (currentInput >= 0 && currentInput <= 16)
        showStrip(currentInput, channel <= 16, ui->toolButton_PFL_Input, ui->toolButton_Mute_Input,
                  ui->horizontalSlider_Input, ui->label_Input_Vol);
}

void MainView::showOutputChannel(int channel)
{
    if (currentOutput >= AllData::FirstOutput && currentOutput <= AllData::MainChannel)
        showStrip(currentOutput, channel >= AllData::FirstOutput, ui->toolButton_PFL_Output,
                  ui->toolButton_Mute_Output, ui->horizontalSlider_Output, ui->label_Output_Vol);
}

void MainView::showFader(int c, QSlider* slider, QLabel* label)
{
    // A null pointer means the number has no fader, and the slider keeps its earlier binding.
    qint32* fader = StripWidgets::faderOf(c);
    if (!fader)
        return;
    // The strip joins the fader of the channel it shows.
    SliderHold::bind(slider, *fader, [slider, label](int v) {
        // The label is set separately because the slider's slot returns early while ready is
        // clear, and Qt does not emit valueChanged when the value stays the same.
        slider->setValue(v);
        AllData::setFaderLabel(label, v);
    });
    SliderHold::show(slider);
}

void MainView::showStrip(int c, bool raiseEditor, QToolButton* pfl, QToolButton* mute, QSlider* slider,
                         QLabel* label)
{
    // c must be a channel with PFL and mute fields, as both pointers are used without a test. The
    // two callers check their ranges first.
    setPflButtonStyle(pfl, *StripWidgets::pflOf(c));
    setMuteButtonStyle(mute, *StripWidgets::muteOf(c));
    showFader(c, slider, label);
    if (!raiseEditor)
        return;
    QWidget* editor = nullptr;
    // The editor is loaded before it is raised, so it does not appear with another channel's
    // values. The local QWidget pointer carries it out of the lambda, whose parameter type varies.
    withEditor(c, [&](auto* e) {
        e->loadChannel(c);
        editor = e;
    });
    stack->setCurrentWidget(editor);
}

// Numbers restart within each group, so 13 is stereo 1 and 15 is effects 1. A channel outside the
// ranges leaves the title unchanged. The texts are looked up in the QLabel translation context,
// not in that of this page.
void MainView::setChannelTitle(int channel)
{
    if (channel >= 0 && channel < 12)
        ui->label_title->setText(QLabel::tr("通道%1").arg(channel + 1));
    else if (channel == 12)
        ui->label_title->setText(QLabel::tr("数字通道"));
    else if (channel == 13 || channel == 14)
        ui->label_title->setText(QLabel::tr("立体声通道%1").arg(channel - 12));
    else if (channel == 15 || channel == 16)
        ui->label_title->setText(QLabel::tr("效果通道%1").arg(channel - 14));
    else if (channel >= 17 && channel <= 20)
        setAuxTitle(channel);
    else if (channel == AllData::MainChannel)
        ui->label_title->setText(QLabel::tr("主通道"));
}

void MainView::setAuxTitle(int channel)
{
    static const char* const titles[4] = {"AUX1", "AUX2", "AUX3/4", "AUX5/6"};
    // A negative result marks a channel outside the four names and leaves the title as it was. The
    // last two names each stand for a pair of outputs handled as one channel.
    const int k = AllData::indexIn(channel - AllData::FirstOutput, 4);
    if (k >= 0)
        ui->label_title->setText(QLatin1String(titles[k]));
}

void MainView::updateMeterVisibility()
{
    // The second meter appears from input 12 and from output 19 upwards. UpdateVumeter uses the
    // same limits, so change both together.
    ui->vumeter_in_R->setVisible(currentInput > 11);
    ui->vumeter_out_R->setVisible(currentOutput > 18);
}

// The rows must stay in channel order, because the row number is used as the channel: 0 to 11 are
// the plain channels, 12 digital, 13 and 14 stereo, 15 and 16 effects.
void MainView::fillInputChannelList()
{
    ui->comboBox_INCH->clear();
    for (int n = 1; n <= 12; ++n)
        ui->comboBox_INCH->addItem(QLabel::tr("通道%1").arg(n));
    ui->comboBox_INCH->addItem(QLabel::tr("数字通道"));
    for (int n = 1; n <= 2; ++n)
        ui->comboBox_INCH->addItem(QLabel::tr("立体声%1").arg(n));
    for (int n = 1; n <= 2; ++n)
        ui->comboBox_INCH->addItem(QLabel::tr("效果%1").arg(n));
    // The first insert selects entry 0; no channel is chosen yet.
    ui->comboBox_INCH->setCurrentIndex(-1);
}

void MainView::fillOutputChannelList()
{
    ui->comboBox_OUTCH->clear();
    ui->comboBox_OUTCH->addItem(QLabel::tr("主输出"));
    for (const char* text : {"辅助1", "辅助2", "辅助3/4", "辅助5/6"})
        ui->comboBox_OUTCH->addItem(QLabel::tr(text));
    ui->comboBox_OUTCH->setCurrentIndex(-1);
}

// ----------------------------------------------------------------- lists ----

void MainView::on_comboBox_INCH_currentIndexChanged(int index)
{
    // Only the operator's choice: refills and the page's own selection run with ready clear.
    if (!ready || !ui->comboBox_INCH->hasFocus() || index < 0 || index > 16)
        return;
    const QScopedValueRollback<bool> loading(ready, false);
    // Stored before showInputChannel runs, since that method reads the member to find its channel.
    currentInput = index;
    inputActive = true;
    DeviceState::currentChannel = index;
    showInputChannel(index);
    setChannelTitle(currentInput);
    updateMeterVisibility();
}

void MainView::on_comboBox_OUTCH_currentIndexChanged(int index)
{
    if (!ready || !ui->comboBox_OUTCH->hasFocus() || index < 0 || index > 4)
        return;
    inputActive = false;
    const QScopedValueRollback<bool> loading(ready, false);
    // Row 3, for example, becomes channel 19.
    currentOutput = index == 0 ? AllData::MainChannel : index + 16;
    DeviceState::currentChannel = currentOutput;
    showOutputChannel(currentOutput);
    setChannelTitle(currentOutput);
    updateMeterVisibility();
}

void MainView::on_toolButton_Input_enter_clicked()
{
    // Returns to the editor of the channel already in the input strip, after work on an output,
    // without changing the selection.
    inputActive = true;
    {
        const QScopedValueRollback<bool> loading(ready, false);
        showInputChannel(currentInput);
        setChannelTitle(currentInput);
    }
    // With no input chosen, the calls above have no effect and the shared current channel is kept.
    if (currentInput >= 0)
        DeviceState::currentChannel = currentInput;
}

void MainView::on_toolButton_Output_enter_clicked()
{
    inputActive = false;
    const QScopedValueRollback<bool> loading(ready, false);
    if (currentOutput >= 0)
        DeviceState::currentChannel = currentOutput;
    showOutputChannel(currentOutput);
    setChannelTitle(currentOutput);
}

// ---------------------------------------------------------- strip buttons ----

void MainView::toggleSwitch(int channel, qint32* (*field)(int), QToolButton* button,
                            void (*style)(QToolButton*, int), int type)
{
    // field returns the address of the switch in the tables, or null for a number without one,
    // such as when no channel is chosen. That is how the same code serves mute and PFL on both
    // strips.
    qint32* value = field(channel);
    if (!value)
        return;
    *value = StripWidgets::toggled(*value);
    style(button, *value);
    // A linked partner is given the new value instead of being toggled itself, so a pair whose
    // values differed comes out equal.
    const int partner = AllData::linkPartnerOf(channel);
    if (partner >= 0)
        *field(partner) = *value;
    // Comes after the table writes, because send passes on no value. One frame goes out, for the
    // pressed channel.
    send(type, channel);
}

void MainView::on_toolButton_Mute_Input_clicked()
{
    // The last argument is the command type for send: 1 for mute, 2 for PFL. The fader slots use
    // 3.
    toggleSwitch(currentInput, StripWidgets::muteOf, ui->toolButton_Mute_Input, setMuteButtonStyle, 1);
}

void MainView::on_toolButton_PFL_Input_clicked()
{
    toggleSwitch(currentInput, StripWidgets::pflOf, ui->toolButton_PFL_Input, setPflButtonStyle, 2);
}

void MainView::on_toolButton_Mute_Output_clicked()
{
    toggleSwitch(currentOutput, StripWidgets::muteOf, ui->toolButton_Mute_Output, setMuteButtonStyle, 1);
}

void MainView::on_toolButton_PFL_Output_clicked()
{
    toggleSwitch(currentOutput, StripWidgets::pflOf, ui->toolButton_PFL_Output, setPflButtonStyle, 2);
}

void MainView::on_horizontalSlider_Input_valueChanged(int value)
{
    qint32* fader = StripWidgets::faderOf(currentInput);
    // A clear ready means the slider is being loaded, not moved by the user, so nothing is stored
    // or sent.
    if (!ready || !fader || currentInput > 16)
        return;
    *fader = value;
    AllData::setFaderLabel(ui->label_Input_Vol, value);
    // A linked input follows in the tables, while the frame names the moved channel alone.
    const int partner = AllData::linkPartnerOf(currentInput);
    if (partner >= 0)
        AllData::inputData[partner].fader = value;
    send(3, currentInput);
}

void MainView::on_horizontalSlider_Output_valueChanged(int value)
{
    // This also turns away -1, so the fader pointer below is not fetched for a missing channel.
    if (!ready || currentOutput < AllData::FirstOutput)
        return;
    *StripWidgets::faderOf(currentOutput) = value;
    AllData::setFaderLabel(ui->label_Output_Vol, value);
    send(3, currentOutput);
}

void MainView::on_toolButton_Reset_clicked()
{
    // The visible editor's channel, even while the DCA dialog holds a group number.
    int ch = activeChannel();
    if (ch >= 0)
        DeviceState::currentChannel = ch;
    else
        ch = DeviceState::currentChannel;
    // The tables are reset before the editor is refreshed and the frame is sent. The refresh does
    // nothing when ch is not the active channel.
    AllData::resetEq(ch);
    refreshChannelEq(ch);
    // The channel to reset travels as the index here, with 253 in the channel's place.
    send(49, 253, ch);
}

void MainView::on_toolButton_RTA_clicked()
{
    // Switches between 0 and 127; a nonzero value of any size goes back to 0.
    AllData::rtaState = AllData::rtaState == 0 ? 127 : 0;
    AllData::setToggleStyle(AllData::rtaState, ui->toolButton_RTA);
    send(18, currentInput);
}

// ------------------------------------------------------------ chart relay ----

void MainView::refreshChannelEq(int channel)
{
    // The chart belongs to the edited channel; another channel's curve would
    // be stored into it by the next drag.
    if (channel < 0 || channel != activeChannel())
        return;
    // A reset: no EQ field of the editor stays held, every band shows it.
    withEditor(channel, [](auto* e) {
        // The type of e is not known until the lambda is compiled for an editor, so the template
        // keyword is needed to parse this call.
        for (EqSection* eq : e->template findChildren<EqSection*>())
            eq->releaseHolds();
        e->refreshEq();
    });
}

void MainView::refreshInputLink()
{
    // Does not build the editor just for this refresh: if it is missing, the call has no effect.
    if (inputView)
        inputView->refreshSwitchButton(115);
}

void MainView::EQ_ValueChange(GEQ_Param Param)
{
    // Chart changes go to the active channel's editor, whichever strip that is. Before a channel
    // is chosen the change is dropped.
    withEditor(activeChannel(), [&](auto* e) { e->applyChartValue(Param); });
}

void MainView::selectChang(int num)
{
    withEditor(activeChannel(), [&](auto* e) { e->selectBand(num); });
}

void MainView::EQ_ViewSizeChange()
{
    withEditor(activeChannel(), [](auto* e) { e->syncCutSliders(); });
}

// --------------------------------------------------------- echoes, meters ----

void MainView::setSynchronized(int code, int channel, int index)
{
    // Emitted before the check below, so the built editors receive an echo even while the strips
    // have no channel.
    emit setSynchronized_sign(code, channel, index);
    // The cases below use the fields of both channels without a null test, so both must be set.
    if (currentInput == -1 || currentOutput == -1)
        return;
    // Keeps the slider slots from sending the echoed value back as a new command.
    const QScopedValueRollback<bool> refreshing(ready, false);
    // These codes are not the command types given to send: here the fader is 1, mute 2 and PFL 3,
    // while there mute is 1, PFL 2 and the fader 3. Both strips are redrawn from the tables
    // without comparing channel.
    switch (code) {
    case 1:
        showFader(currentInput, ui->horizontalSlider_Input, ui->label_Input_Vol);
        showFader(currentOutput, ui->horizontalSlider_Output, ui->label_Output_Vol);
        break;
    case 2:
        setMuteButtonStyle(ui->toolButton_Mute_Input, *StripWidgets::muteOf(currentInput));
        setMuteButtonStyle(ui->toolButton_Mute_Output, *StripWidgets::muteOf(currentOutput));
        break;
    case 3:
        setPflButtonStyle(ui->toolButton_PFL_Input, *StripWidgets::pflOf(currentInput));
        setPflButtonStyle(ui->toolButton_PFL_Output, *StripWidgets::pflOf(currentOutput));
        break;
    case 249:
        AllData::setToggleStyle(AllData::rtaState, ui->toolButton_RTA);
        break;
    default:
        break;
    }
}

void MainView::UpdateVumeter()
{
    double left = 0;
    double right = 0;
    // Mono inputs and AUX1/AUX2 show one meter.
    if (currentInput >= 0 && currentInput < AllData::FirstOutput) {
        StripWidgets::levelsOf(currentInput, &left, &right);
        // Each meter widget is used as a single bar, so the right level also goes in through
        // setLeftValue, on the second widget.
        ui->vumeter_in_L->setLeftValue(left);
        if (currentInput >= 12)
            ui->vumeter_in_R->setLeftValue(right);
    }
    if (currentOutput >= AllData::FirstOutput && currentOutput <= AllData::MainChannel) {
        StripWidgets::levelsOf(currentOutput, &left, &right);
        ui->vumeter_out_L->setLeftValue(left);
        if (currentOutput >= 19)
            ui->vumeter_out_R->setLeftValue(right);
    }
}

void MainView::clearMeters()
{
    for (Vumeter2* meter : {ui->vumeter_in_L, ui->vumeter_in_R, ui->vumeter_out_L, ui->vumeter_out_R})
        meter->setLeftValue(0);
    setMainMeterL(0);
    setMainMeterR(0);
}

void MainView::setMainMeterL(int level)
{
    StripWidgets::setMainMeter(ui->progressBar_L1, ui->progressBar_L2, ui->progressBar_L3, level);
}

void MainView::setMainMeterR(int level)
{
    StripWidgets::setMainMeter(ui->progressBar_R1, ui->progressBar_R2, ui->progressBar_R3, level);
}

// ------------------------------------------------------------- language ----

void MainView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Kept for editors built later, which get it through catchUpLanguage.
        languageChanged = true;
        retranslate();
    }
    else
        QWidget::changeEvent(event);
}

void MainView::retranslate()
{
    // A DCA group's dialog may hold the current channel; the title is the editor's.
    const int current = DeviceState::currentChannel;
    // setChannelTitle has no text for a DCA number, so passing one would leave the title in the
    // old language.
    const bool dcaHeld = current >= AllData::FirstDca && current < AllData::FirstDca + AllData::DcaCount;
    setChannelTitle(dcaHeld ? activeChannel() : current);
    {
        // A list can have focus at this point, so the focus test in the handlers is not enough to
        // keep the refill from changing the channel.
        const QScopedValueRollback<bool> refilling(ready, false);
        fillInputChannelList();
        fillOutputChannelList();
        // Both refills end with no selection, so the rows are restored from currentInput and
        // currentOutput.
        selectListEntries();
    }
    ui->toolButton_Reset->setText(QToolButton::tr("重置"));
    ui->toolButton_Input_enter->setText(QToolButton::tr("进入"));
    ui->toolButton_Output_enter->setText(QToolButton::tr("进入"));
    ui->toolButton_Mute_Input->setText(QToolButton::tr("静音"));
    ui->toolButton_Mute_Output->setText(QToolButton::tr("静音"));
    ui->toolButton_PFL_Input->setText(QToolButton::tr("监听"));
    ui->toolButton_PFL_Output->setText(QToolButton::tr("监听"));
}
