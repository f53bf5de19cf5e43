/*
 * Lets the operator mark target channels for one source channel, then copies the source's record
 * to them in the program's tables and emits a single command for the lot. Showing the dialog for
 * an input or an output source picks the matching page, clears the earlier marks and disables the
 * source's own button. A click flips one flag in inputTargets or outputTargets and restyles its
 * button; no record is touched until OK reads the flags. Flags and buttons share an index from 0,
 * which for outputs is the offset from kFirstAux.
 */
#include "copyview.h"
#include "ui_copyview.h"

#include "alldata.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalMapper>

namespace {

const char* const kUnselectedSheet =
    "QPushButton{    border: 1px solid rgb(40,40,40);    border-radius: 3px;    color: rgb(150,150,150);"
    "    background-color: rgb(83, 26, 26,0);}"
    "QPushButton:hover{    border: 1px solid rgb(150,150,150);}"
    "QPushButton:pressed{    border: 1px solid rgb(150,150,150);}"
    "QPushButton:!enabled{    border: 1px solid rgb(40,40,40);    border-radius: 3px;    color: rgb(80,80,80);"
    "    background-color: rgb(83, 26, 26,0);}";
const char* const kSelectedSheet =
    "QPushButton{    border-radius: 4px;    border: 1px solid rgb(50,50,50);    color:rgb(150,150,150);"
    "    background-color: rgb(41, 83, 41);}"
    "QPushButton:hover{    background-color: rgb(49, 100, 49);}"
    "QPushButton:pressed{    background-color: rgb(49, 100, 49);}";

const int kInputCount = 12;
const int kAuxCount = 4;
const int kFirstAux = AllData::FirstOutput;
// Inclusive bound: with four outputs the last one is kFirstAux + 3.
const int kLastAux = AllData::FirstOutput + kAuxCount - 1;

bool isInputSource(int c) { return c >= 0 && c < kInputCount; }
bool isAuxSource(int c) { return c >= kFirstAux && c <= kLastAux; }

// AUX1/AUX2 and AUX3/4/AUX5/6 copy only within their pair.
bool samePair(int a, int b) { return (a <= kFirstAux + 1) == (b <= kFirstAux + 1); }

void setSelected(QPushButton* button, bool on)
{
    button->setStyleSheet(QLatin1String(on ? kSelectedSheet : kUnselectedSheet));
}

} // namespace

Copyview::Copyview(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::Copyview)
    , inputTargets(kInputCount, false)
    , outputTargets(kAuxCount, false)
    , explicitSource(-1)
{
    // Before the form: new flags on a built dialog resolve its style sheets again.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // setupUi also connects on_PushButton_OK_clicked by its name, so the slot and the form's
    // object must be renamed together. The buttons looked up below exist only after this call.
    ui->setupUi(this);
    inputMapper = new QSignalMapper(this);
    outputMapper = new QSignalMapper(this);
    for (int i = 0; i < kInputCount; ++i)
        AllData::connectMapping(inputButton(i), inputMapper, i);
    for (int i = 0; i < kAuxCount; ++i)
        AllData::connectMapping(outputButton(i), outputMapper, i);
    connect(inputMapper, SIGNAL(mapped(int)), this, SLOT(CopyChINSlot(int)));
    connect(outputMapper, SIGNAL(mapped(int)), this, SLOT(CopyChOutSlot(int)));
}

Copyview::~Copyview()
{
    delete ui;
}

// exec() blocks until the dialog closes, so the source set before it holds for showEvent and for
// the OK handler. The reset to -1 lets a later plain show follow DeviceState::currentChannel
// again.
int Copyview::execFor(int source)
{
    explicitSource = source;
    const int result = exec();
    explicitSource = -1;
    return result;
}

int Copyview::sourceChannel() const
{
    return explicitSource >= 0 ? explicitSource : DeviceState::currentChannel;
}

// Object names count from 1: index 0 finds Ch1_Btn, index 11 finds Ch12_Btn.
QPushButton* Copyview::inputButton(int index) const
{
    if (index < 0 || index >= kInputCount)
        return nullptr;
    return findChild<QPushButton*>(QStringLiteral("Ch%1_Btn").arg(index + 1));
}

QPushButton* Copyview::outputButton(int index) const
{
    switch (index) {
    case 0: return ui->Aux1Btn;
    case 1: return ui->Aux2Btn;
    case 2: return ui->Aux34Btn;
    case 3: return ui->Aux56Btn;
    default: return nullptr;
    }
}

// The source is read at each showing, since it may differ from the last one. A channel that fits
// neither branch leaves page, buttons and flags as they were.
void Copyview::showEvent(QShowEvent* event)
{
    const int c = sourceChannel();
    if (isInputSource(c)) {
        showInputPage(c);
        resetInputButtons(c);
        clearInputTargets();
    } else if (c > AllData::FirstFx + 1) {
        showOutputPage(c);
        resetOutputButtons(c);
        clearOutputTargets();
    }
    QDialog::showEvent(event);
}

void Copyview::showInputPage(int source)
{
    ui->stackedWidget->setCurrentWidget(ui->page_Input);
    setWindowTitle(QStringLiteral("CH") + QLabel::tr("%1").arg(source + 1) + QStringLiteral(" Copy to"));
}

void Copyview::showOutputPage(int source)
{
    static const char* const names[kAuxCount] = {"AUX1", "AUX2", "AUX3/4", "AUX5/6"};
    ui->stackedWidget->setCurrentWidget(ui->page_Output);
    setWindowTitle(isAuxSource(source) ? QLatin1String(names[source - kFirstAux]) : QString());
}

void Copyview::resetInputButtons(int source)
{
    // All buttons are enabled first, because the previous showing may have disabled a different
    // source.
    for (int i = 0; i < kInputCount; ++i) {
        inputButton(i)->setEnabled(true);
        setSelected(inputButton(i), false);
    }
    inputButton(source)->setEnabled(false);
}

void Copyview::resetOutputButtons(int source)
{
    for (int i = 0; i < kAuxCount; ++i) {
        // With AUX1 as source the pair test leaves AUX1 and AUX2 enabled, and the step after the
        // loop takes AUX1 out, so only AUX2 can be chosen.
        outputButton(i)->setEnabled(samePair(kFirstAux + i, source));
        setSelected(outputButton(i), false);
    }
    if (isAuxSource(source))
        outputButton(source - kFirstAux)->setEnabled(false);
}

void Copyview::clearInputTargets()
{
    inputTargets.fill(false);
}

void Copyview::clearOutputTargets()
{
    outputTargets.fill(false);
}

void Copyview::CopyChINSlot(int index)
{
    if (index < 0 || index >= kInputCount)
        return;
    // A second click on the same button takes the target back.
    inputTargets[index] = !inputTargets[index];
    setSelected(inputButton(index), inputTargets[index]);
}

void Copyview::CopyChOutSlot(int index)
{
    if (index < 0 || index >= kAuxCount)
        return;
    outputTargets[index] = !outputTargets[index];
    setSelected(outputButton(index), outputTargets[index]);
}

void Copyview::on_PushButton_OK_clicked()
{
    // The list is shared program state, so targets of an earlier copy must go before this one adds
    // its own.
    AllData::copyTargets.clear();
    const int c = sourceChannel();
    // Only targets of the source's kind, never the source itself.
    if (isInputSource(c)) {
        for (int i = 0; i < kInputCount; ++i) {
            if (inputTargets[i] && i != c) {
                AllData::copyTargets.append(char(i));
                AllData::copyInputRecord(c, i);
            }
        }
    } else if (isAuxSource(c)) {
        for (int i = 0; i < kAuxCount; ++i) {
            // Flags are held by offset, the tables and the command use channel numbers: flag 1
            // stands for channel kFirstAux + 1.
            const int t = kFirstAux + i;
            if (outputTargets[i] && t != c && samePair(t, c)) {
                AllData::copyTargets.append(char(t));
                AllData::copyOutputRecord(c, t);
            }
        }
    }
    // Without a target nothing is sent and the dialog just closes.
    if (!AllData::copyTargets.isEmpty()) {
        // The command names DeviceState::currentChannel as its source.
        const int current = DeviceState::currentChannel;
        DeviceState::currentChannel = c;
        const QByteArray frame = AllData::buildCommand(42, 246);
        // Taken right after the build, because the check belongs to the frame built last.
        const QByteArray check = AllData::getCheck();
        // Restored before the signal, so receivers see the channel the operator has selected.
        DeviceState::currentChannel = current;
        emit CommunicationWrite(check, frame);
    }
    // Closing a visible QDialog rejects it, so execFor returns Rejected after a copy too.
    close();
}

