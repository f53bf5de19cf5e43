#include "mainview.h"
#include "ui_mainview.h"

#include "alldata.h"

MainView::MainView(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::MainView)
{
    ui->setupUi(this);
}

MainView::~MainView()
{
    delete ui;
}

void MainView::showChannel(int channel)
{
    if (channel < 0 || channel > AllData::MainChannel)
        return;
    DeviceState::currentChannel = channel;
}

void MainView::refreshInputLink()
{
}

void MainView::refreshChannelEq(int channel)
{
    Q_UNUSED(channel);
}

void MainView::setMainMeterL(int level)
{
    Q_UNUSED(level);
}

void MainView::setMainMeterR(int level)
{
    Q_UNUSED(level);
}

void MainView::setSynchronized(int code, int channel, int index)
{
    Q_UNUSED(code);
    Q_UNUSED(channel);
    Q_UNUSED(index);
}

void MainView::UpdateVumeter()
{
}

void MainView::EQ_ValueChange(GEQ_Param Param)
{
    Q_UNUSED(Param);
}

void MainView::selectChang(int num)
{
    Q_UNUSED(num);
}

void MainView::EQ_ViewSizeChange()
{
}
