/*
 * Connects the main output page's controls to the shared OutputPage and its equalizer section,
 * which do most of the work, while pan is stored and sent here. Operator changes go from the slots
 * to common, and console echoes come in through setSynchronized() and are drawn from the record.
 * readyFlag is false during construction and loading, so that pan, delay and compressor slots
 * ignore slider movements the program makes itself. OutputPage is given the addresses of readyFlag
 * and outputIndex, so both classes work on the same state.
 */
#include "mainoutputview.h"
#include "ui_mainoutputview.h"

#include "alldata.h"
#include "eqsection.h"
#include "sliderhold.h"
#include "outputpage.h"

#include <QButtonGroup>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalMapper>

namespace {
enum { TypePan = 21 };
}

MainOutputView::MainOutputView(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , chart(chart)
    , ui(new Ui::MainOutputView)
    , outputIndex(OutputPage::NoChannel)
    , readyFlag(false)
{
    // The on_..._valueChanged and on_..._currentIndexChanged slots are not connected by hand:
    // setupUi links them by object name, so renaming a widget in the form silently cuts its slot
    // off.
    ui->setupUi(this);
    // Needs the finished form, since it takes the section buttons and frames from it.
    common = new OutputPage(this, chart, &readyFlag, &outputIndex, QStringLiteral("Delay_L"),
                            {ui->pushButton_EQ, ui->pushButton_comp}, {ui->frame_EQ, ui->frame_limiter});
    connect(common, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));

    for (int b = 0; b < OutputPage::Bands; ++b) {
        // Sliders pass band and value, while the line edits pass only the band and report when
        // editing is finished, not on each key.
        connect(bandGainSlider(b), &QSlider::valueChanged, this, [this, b](int value) { all_Slider_DB_slot(b, value); });
        connect(bandGainEdit(b), &QLineEdit::editingFinished, this, [this, b] { all_LineEdit_DB_slot(b); });
        connect(bandFreqEdit(b), &QLineEdit::editingFinished, this, [this, b] { all_LineEdit_Freq_slot(b); });
    }

    // The ids are OutputPage's own, so a click can be handed on without translation. The group's
    // signal comes from clicks alone, so setting a button's state in code does not toggle
    // anything.
    switchGroup = new QButtonGroup(this);
    switchGroup->addButton(ui->toolButton_eq_sw, OutputPage::EqSwitchId);
    switchGroup->addButton(ui->toolButton_comp_sw, OutputPage::CompSwitchId);
    switchGroup->addButton(ui->toolButton_Phase, OutputPage::PhaseId);
    connect(switchGroup, SIGNAL(buttonClicked(int)), this, SLOT(allButtonSlot_SW(int)));

    qMapper = new QSignalMapper(this);
    for (int b = 0; b < OutputPage::Bands; ++b)
        connectSpinMapper(bandQSpinBox(b), qMapper, b);
    connect(qMapper, SIGNAL(mapped(int)), this, SLOT(all_DoubleSpinBox_Q_slot(int)));

    // Section 0 is the equalizer and section 1 the compressor, in the same order as the buttons
    // and frames given to OutputPage.
    sectionMapper = new QSignalMapper(this);
    AllData::connectMapping(ui->pushButton_EQ, sectionMapper, 0);
    AllData::connectMapping(ui->pushButton_comp, sectionMapper, 1);
    connect(sectionMapper, SIGNAL(mapped(int)), this, SLOT(allPushButtonSLot(int)));
    connect(ui->scrollArea->horizontalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(ScrollBarValueChanged(int)));
    ui->pushButton_EQ->setEnabled(false);
    // Set last: until here the guarded slots drop whatever the setup triggers.
    readyFlag = true;
}

MainOutputView::~MainOutputView()
{
    delete ui;
}

void MainOutputView::connectSpinMapper(QObject* widget, QSignalMapper* mapper, int id)
{
    // The signal carries no id; the mapper finds it from the sender, so each widget has to be
    // registered under its band.
    mapper->setMapping(widget, id);
    connect(widget, SIGNAL(editingFinished()), mapper, SLOT(map()));
}

void MainOutputView::loadChannel(int channel)
{
    // This view serves the main channel alone, and a call for another one changes nothing.
    if (channel != AllData::MainChannel)
        return;
    // Slider changes made while loading are neither stored nor sent. The earlier value returns on
    // leaving, whatever it was.
    const QScopedValueRollback<bool> loading(readyFlag, false);
    // Comes before the other steps, which read the record of the output selected here. The index
    // counts from the first output channel.
    common->beginLoad(channel - AllData::FirstOutput);
    SliderHold::showField(ui->horizontalSlider_Pan, common->record().pan,
                          [this](int v) { ui->label_PAN->setText(AllData::panText(v)); });
    common->showDelay(0);
    common->showDelay(1);
    for (int id : {OutputPage::EqSwitchId, OutputPage::CompSwitchId, OutputPage::PhaseId})
        refreshSwitchButton(id);
    common->showCompressor();
    common->finishLoad();
}

void MainOutputView::refreshSwitchButton(int id)
{
    // Ids below the equalizer switch are ignored, as in allButtonSlot_SW().
    if (id >= OutputPage::EqSwitchId)
        common->refreshSwitchButton(id);
}

void MainOutputView::ScrollBarValueChanged(int v)
{
    common->scrollValueChanged(v);
}

void MainOutputView::allPushButtonSLot(int i)
{
    common->scrollToSection(i);
}

void MainOutputView::on_comboBox_L_currentIndexChanged(int index)
{
    // Side 0 stands for the L controls and side 1 for the H controls, here and in the slider
    // slots. readyFlag is not tested in these four, so calls reach the equalizer section during
    // loading too.
    common->eq()->cutTypeChosen(0, index);
}

void MainOutputView::on_comboBox_H_currentIndexChanged(int index)
{
    common->eq()->cutTypeChosen(1, index);
}

void MainOutputView::on_horizontalSlider_LCut_valueChanged(int value)
{
    common->eq()->cutSliderMoved(0, value);
}

void MainOutputView::on_horizontalSlider_HCut_valueChanged(int value)
{
    common->eq()->cutSliderMoved(1, value);
}

void MainOutputView::allButtonSlot_SW(int num)
{
    if (num >= OutputPage::EqSwitchId)
        common->toggleSwitch(num);
}

void MainOutputView::on_horizontalSlider_Start_time_valueChanged(int value)
{
    // The slider itself is passed along, so one OutputPage method can serve all four compressor
    // controls and tell them apart.
    if (readyFlag)
        common->compressorMoved(ui->horizontalSlider_Start_time, value);
}

void MainOutputView::on_horizontalSlider_release_valueChanged(int value)
{
    if (readyFlag)
        common->compressorMoved(ui->horizontalSlider_release, value);
}

void MainOutputView::on_horizontalSlider_Limiter_valueChanged(int value)
{
    if (readyFlag)
        common->compressorMoved(ui->horizontalSlider_Limiter, value);
}

void MainOutputView::on_horizontalSlider_ratio_valueChanged(int value)
{
    if (readyFlag)
        common->compressorMoved(ui->horizontalSlider_ratio, value);
}

void MainOutputView::all_Slider_DB_slot(int num, int value)
{
    common->eq()->gainSliderMoved(num, value);
}

void MainOutputView::all_LineEdit_DB_slot(int num)
{
    common->eq()->gainEdited(num);
}

void MainOutputView::all_LineEdit_Freq_slot(int num)
{
    common->eq()->freqEdited(num);
}

void MainOutputView::all_DoubleSpinBox_Q_slot(int num)
{
    common->eq()->qEdited(num);
}

void MainOutputView::on_horizontalSlider_Pan_valueChanged(int value)
{
    // Besides the flag, a channel must be loaded, because the next step writes to its record.
    if (!readyFlag || !common->loaded())
        return;
    // Stored before sending, as send() is given only the command type and not the value.
    common->record().pan = value;
    ui->label_PAN->setText(AllData::panText(value));
    common->send(TypePan);
}

void MainOutputView::on_horizontalSlider_Delay_L_valueChanged(int value)
{
    // Delay 0 is the left side and 1 the right, the same indices that showDelay() and the echoes
    // use.
    if (readyFlag)
        common->delayMoved(0, value);
}

void MainOutputView::on_horizontalSlider_Delay_R_valueChanged(int value)
{
    if (readyFlag)
        common->delayMoved(1, value);
}

void MainOutputView::setSynchronized(int code, int channel, int index)
{
    // common takes the echo first and calls back for what this view draws itself. The inner code
    // and index hide the outer ones, so the values common passes are used.
    common->echo(code, channel, index, [this](int code, int index) {
        switch (DeviceCommand(code)) {
        case DeviceCommand::Delay:
            // The index comes with the echo, so anything but left or right is dropped.
            if (index == 0 || index == 1)
                common->showDelay(index);
            break;
        case DeviceCommand::Pan:
            // Drawn as in loadChannel(), with the label following the value the slider shows.
            SliderHold::showField(ui->horizontalSlider_Pan, common->record().pan,
                                  [this](int v) { ui->label_PAN->setText(AllData::panText(v)); });
            break;
        default:
            break;
        }
    });
}

bool MainOutputView::eventFilter(QObject* watched, QEvent* event)
{
    common->focusEvent(watched, event);
    // The event is only observed: returning false lets the watched widget still receive it.
    return false;
}

void MainOutputView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}

void MainOutputView::retranslate()
{
    refreshSwitchButton(OutputPage::EqSwitchId);
    refreshSwitchButton(OutputPage::CompSwitchId);
    // These captions are translated in the QLabel context even on buttons, so the lookup must keep
    // that class name.
    ui->pushButton_comp->setText(QLabel::tr("压限器"));
    ui->pushButton_EQ->setText(QLabel::tr("均衡器"));
    common->retranslateCaptions();
    ui->label_T_DELAY_L->setText(QLabel::tr("延时-左："));
    ui->label_T_DELAY_R->setText(QLabel::tr("延时-右："));
    ui->label_T_PAN->setText(QLabel::tr("声像："));
}
