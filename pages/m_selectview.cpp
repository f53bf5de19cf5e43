#include "m_selectview.h"
#include "ui_m_selectview.h"

M_SelectView::M_SelectView(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::M_SelectView)
{
    ui->setupUi(this);
}

M_SelectView::~M_SelectView()
{
    delete ui;
}

void M_SelectView::refreshAll()
{
    updateLinkFrames();
}

void M_SelectView::updateLinkFrames()
{
}

void M_SelectView::setMainMeterL(int level)
{
    Q_UNUSED(level);
}

void M_SelectView::setMainMeterR(int level)
{
    Q_UNUSED(level);
}

void M_SelectView::setSynchronized(int code, int channel, int index)
{
    Q_UNUSED(code);
    Q_UNUSED(channel);
    Q_UNUSED(index);
}

void M_SelectView::UpdateVumeter()
{
}
