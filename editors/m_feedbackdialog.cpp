#include "m_feedbackdialog.h"
#include "ui_m_feedbackdialog.h"

M_FeedBackDialog::M_FeedBackDialog(int unit, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::M_FeedBackDialog)
    , unitChannel(unit)
{
    ui->setupUi(this);
}

M_FeedBackDialog::~M_FeedBackDialog()
{
    delete ui;
}

void M_FeedBackDialog::retranslate()
{
}

void M_FeedBackDialog::setSynchronized(int code, int channel, int index)
{
    Q_UNUSED(code);
    Q_UNUSED(channel);
    Q_UNUSED(index);
}
