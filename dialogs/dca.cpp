#include "dca.h"
#include "ui_dca.h"

#include "alldata.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>

DCA::DCA(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DCA)
    , shown(false)
    , group(0)
{
    ui->setupUi(this);
}

DCA::~DCA()
{
    delete ui;
}

void DCA::retranslate()
{
}

void DCA::setSynchronized(int code, int channel, int index)
{
    Q_UNUSED(code);
    Q_UNUSED(channel);
    Q_UNUSED(index);
}

void DCA::showEvent(QShowEvent* event)
{
    const int g = DeviceState::currentChannel - AllData::FirstDca;
    group = (g >= 0 && g < AllData::DcaCount) ? g : 0;
    shown = true;
    QDialog::showEvent(event);
}

void DCA::closeEvent(QCloseEvent* event)
{
    shown = false;
    QDialog::closeEvent(event);
}

void DCA::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        shown = false;
    QDialog::hideEvent(event);
}
