/*
 * Editor page for the outputs below the main channel, with one form serving both mono and stereo
 * outputs. Widget signals reach thin slots, some directly and some through signal mappers that add
 * a band or section number, and the slots forward to the shared OutputPage. loadChannel adapts the
 * layout and fills the widgets from the record, while setSynchronized refreshes them after an
 * echo. Commands from OutputPage and from the copy dialog both leave through CommunicationWrite.
 * The page owns outputIndex and readyFlag, which OutputPage reads and changes through pointers.
 */
#include "outputview.h"
#include "ui_outputview.h"

#include "alldata.h"
#include "copyview.h"
#include "eqsection.h"
#include "outputpage.h"

#include <QButtonGroup>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalMapper>

// readyFlag stays false until the end, so moves caused by the set-up are not taken for edits.
OutputView::OutputView(Chartview* chart, QWidget* parent)
    : QWidget(parent)
    , chart(chart)
    , ui(new Ui::OutputView)
    , outputIndex(OutputPage::NoChannel)
    , readyFlag(false)
{
    // Must come first: OutputPage looks up its widgets by name in the finished form.
    ui->setupUi(this);
    // Buttons and frames are listed left to right and must pair up, since a section's number is
    // its position in both lists.
    common = new OutputPage(this, chart, &readyFlag, &outputIndex, QStringLiteral("Delay"),
                            {ui->pushButton_setting, ui->pushButton_EQ, ui->pushButton_comp},
                            {ui->frame_CH, ui->frame_EQ, ui->frame_limiter});
    connect(common, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));

    switchGroup = new QButtonGroup(this);
    // The ids arrive unchanged in toggleSwitch, so they have to be the OutputPage constants.
    switchGroup->addButton(ui->toolButton_to_L, OutputPage::AssignL);
    switchGroup->addButton(ui->toolButton_to_R, OutputPage::AssignR);
    switchGroup->addButton(ui->toolButton_eq_sw, OutputPage::EqSwitchId);
    switchGroup->addButton(ui->toolButton_comp_sw, OutputPage::CompSwitchId);
    switchGroup->addButton(ui->toolButton_Phase, OutputPage::PhaseId);
    connect(switchGroup, SIGNAL(buttonClicked(int)), this, SLOT(allButtonSlot_SW(int)));

    gainSliderMapper = new QSignalMapper(this);
    gainEditMapper = new QSignalMapper(this);
    freqEditMapper = new QSignalMapper(this);
    qMapper = new QSignalMapper(this);
    // The band widgets are fetched through common, so this loop can't move above its creation.
    // Each mapper turns a widget's signal into its band number, 0 to 11.
    for (int b = 0; b < OutputPage::Bands; ++b) {
        connectValueMapper(bandGainSlider(b), gainSliderMapper, b);
        connectEditMapper(bandGainEdit(b), gainEditMapper, b);
        connectEditMapper(bandFreqEdit(b), freqEditMapper, b);
        connectEditMapper(bandQSpinBox(b), qMapper, b);
    }
    connect(gainSliderMapper, SIGNAL(mapped(int)), this, SLOT(all_Slider_DB_slot(int)));
    connect(gainEditMapper, SIGNAL(mapped(int)), this, SLOT(all_LineEdit_DB_slot(int)));
    connect(freqEditMapper, SIGNAL(mapped(int)), this, SLOT(all_LineEdit_Freq_slot(int)));
    connect(qMapper, SIGNAL(mapped(int)), this, SLOT(all_DoubleSpinBox_Q_slot(int)));

    sectionMapper = new QSignalMapper(this);
    // These numbers must match the order of the button list given to OutputPage.
    AllData::connectMapping(ui->pushButton_setting, sectionMapper, 0);
    AllData::connectMapping(ui->pushButton_EQ, sectionMapper, 1);
    AllData::connectMapping(ui->pushButton_comp, sectionMapper, 2);
    connect(sectionMapper, SIGNAL(mapped(int)), this, SLOT(allPushButtonSLot(int)));
    connect(ui->scrollArea->horizontalScrollBar(), SIGNAL(valueChanged(int)), this, SLOT(ScrollBarValueChanged(int)));
    // Section 0 is at the left edge where the strip begins, so its button starts disabled.
    ui->pushButton_setting->setEnabled(false);

    copyDialog = new Copyview(this);
    connect(ui->toolButton_Copy, SIGNAL(clicked()), this, SLOT(Copy_Slot()));
    connect(copyDialog, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    readyFlag = true;
}

OutputView::~OutputView()
{
    // The form object is not a QObject and has no parent to delete it; the widgets themselves
    // belong to this page.
    delete ui;
}

// The mapper passes on the id alone and drops the slider's value, so the receiving slot reads the
// value again.
void OutputView::connectValueMapper(QObject* widget, QSignalMapper* mapper, int id)
{
    mapper->setMapping(widget, id);
    connect(widget, SIGNAL(valueChanged(int)), mapper, SLOT(map()));
}

void OutputView::connectEditMapper(QObject* widget, QSignalMapper* mapper, int id)
{
    mapper->setMapping(widget, id);
    // Fires on Enter or loss of focus, not on each keystroke, so half-typed numbers are not
    // applied.
    connect(widget, SIGNAL(editingFinished()), mapper, SLOT(map()));
}

// Accepts FirstOutput up to MainChannel - 1; any other number returns before the page is touched.
void OutputView::loadChannel(int channel)
{
    if (channel < AllData::FirstOutput || channel >= AllData::MainChannel)
        return;
    // Holds until the function returns, after finishLoad. Without it, filling the sliders would
    // store and send their values as if the user had moved them.
    const QScopedValueRollback<bool> loading(readyFlag, false);
    // The first two outputs are mono and the rest stereo: FirstOutput + 1 gives index 1, mono, and
    // FirstOutput + 2 gives index 2, stereo.
    const bool stereo = channel >= AllData::FirstOutput + 2;
    if (stereo) {
        ui->label_T_DELAY->setText(QLabel::tr("左延时"));
        ui->label_T_DELAY_R->setText(QLabel::tr("右延时"));
        // A stereo output trades the compressor section for a second delay; the mono branch undoes
        // each of these steps, because the same widgets are reused.
        ui->frame_limiter->hide();
        ui->pushButton_comp->hide();
        ui->label_T_DELAY_R->show();
        ui->label_Delay_R->show();
        ui->horizontalSlider_Delay_R->show();
    } else {
        ui->label_T_DELAY->setText(QLabel::tr("延时"));
        ui->frame_limiter->show();
        ui->pushButton_comp->show();
        ui->label_T_DELAY_R->hide();
        ui->label_Delay_R->hide();
        ui->horizontalSlider_Delay_R->hide();
    }
    // Everything after this reads the record of the new index, so it can't be moved up.
    common->beginLoad(channel - AllData::FirstOutput);
    common->showDelay(0);
    if (stereo)
        common->showDelay(1);
    // Done between beginLoad and finishLoad, while the chart is still held back.
    for (int id : {OutputPage::AssignL, OutputPage::AssignR, OutputPage::EqSwitchId, OutputPage::CompSwitchId,
                   OutputPage::PhaseId})
        refreshSwitchButton(id);
    common->showCompressor();
    common->finishLoad();
}

void OutputView::refreshSwitchButton(int id)
{
    common->refreshSwitchButton(id);
}

void OutputView::ScrollBarValueChanged(int v)
{
    common->scrollValueChanged(v);
}

void OutputView::allPushButtonSLot(int i)
{
    common->scrollToSection(i);
}

void OutputView::Copy_Slot()
{
    // The page's own output: a DCA group may hold currentChannel meanwhile.
    if (common->loaded())
        copyDialog->execFor(common->channel());
}

// Cut 0 is the lower cut and 1 the upper one, for the type boxes here and the frequency sliders
// below.
void OutputView::on_comboBox_L_currentIndexChanged(int index)
{
    common->eq()->cutTypeChosen(0, index);
}

void OutputView::on_comboBox_H_currentIndexChanged(int index)
{
    common->eq()->cutTypeChosen(1, index);
}

void OutputView::on_horizontalSlider_LCut_valueChanged(int value)
{
    common->eq()->cutSliderMoved(0, value);
}

void OutputView::on_horizontalSlider_HCut_valueChanged(int value)
{
    common->eq()->cutSliderMoved(1, value);
}

// The result is not needed: the group holds only buttons whose ids toggleSwitch knows.
void OutputView::allButtonSlot_SW(int num)
{
    common->toggleSwitch(num);
}

void OutputView::on_horizontalSlider_Start_time_valueChanged(int value)
{
    common->compressorMoved(ui->horizontalSlider_Start_time, value);
}

void OutputView::on_horizontalSlider_release_valueChanged(int value)
{
    common->compressorMoved(ui->horizontalSlider_release, value);
}

void OutputView::on_horizontalSlider_Limiter_valueChanged(int value)
{
    common->compressorMoved(ui->horizontalSlider_Limiter, value);
}

void OutputView::on_horizontalSlider_ratio_valueChanged(int value)
{
    common->compressorMoved(ui->horizontalSlider_ratio, value);
}

void OutputView::all_Slider_DB_slot(int num)
{
    // The mapper delivered just the band, so the value comes from the slider; a band out of range
    // gives null and is skipped.
    if (QSlider* s = bandGainSlider(num))
        common->eq()->gainSliderMoved(num, s->value());
}

void OutputView::all_LineEdit_DB_slot(int num)
{
    common->eq()->gainEdited(num);
}

void OutputView::all_LineEdit_Freq_slot(int num)
{
    common->eq()->freqEdited(num);
}

void OutputView::all_DoubleSpinBox_Q_slot(int num)
{
    common->eq()->qEdited(num);
}

// On a mono output this slider is the only delay, on a stereo one it is the left; both use side 0.
void OutputView::on_horizontalSlider_Delay_valueChanged(int value)
{
    common->delayMoved(0, value);
}

void OutputView::on_horizontalSlider_Delay_R_valueChanged(int value)
{
    common->delayMoved(1, value);
}

// The lambda sees only codes that applyEcho did not handle, and only for the output on show.
void OutputView::setSynchronized(int code, int channel, int index)
{
    common->echo(code, channel, index, [this](int code, int index) {
        switch (DeviceCommand(code)) {
        case DeviceCommand::Delay:
            common->showDelay(0);
            // A delay echo redraws both sides without looking at the index; on a mono output the
            // right one is hidden.
            common->showDelay(1);
            break;
        case DeviceCommand::BusAssign:
            // For an assign echo the index is the bus, 0 left or 1 right, which equals the button
            // id.
            if (index == OutputPage::AssignL || index == OutputPage::AssignR)
                refreshSwitchButton(index);
            break;
        default:
            break;
        }
    });
}

bool OutputView::eventFilter(QObject* watched, QEvent* event)
{
    common->focusEvent(watched, event);
    // Returning false lets the watched widget still handle the event itself.
    return false;
}

void OutputView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QWidget::changeEvent(event);
}

// Sets the captions one by one, because the delay caption depends on the output being shown.
void OutputView::retranslate()
{
    // Indexes 2 and 3 are the stereo outputs, as in loadChannel. Before the first load the index
    // is -100 and the mono caption is used.
    if (outputIndex == 2 || outputIndex == 3) {
        ui->label_T_DELAY->setText(QLabel::tr("左延时"));
        ui->label_T_DELAY_R->setText(QLabel::tr("右延时"));
    } else {
        ui->label_T_DELAY->setText(QLabel::tr("延时"));
    }
    ui->label_CH->setText(QLabel::tr("通道设定"));
    ui->pushButton_setting->setText(QLabel::tr("通道设定"));
    ui->pushButton_comp->setText(QLabel::tr("压限器"));
    ui->pushButton_EQ->setText(QLabel::tr("均衡器"));
    refreshSwitchButton(OutputPage::EqSwitchId);
    refreshSwitchButton(OutputPage::CompSwitchId);
    ui->toolButton_Copy->setText(QLabel::tr("复制"));
    common->retranslateCaptions();
}
