#include "copyview.h"
#include "ui_copyview.h"

#include <QSignalMapper>

// Stand-in: the dialog's behaviour comes with the dialogs work.
Copyview::Copyview(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::Copyview)
    , inputTargets(12, false)
    , outputTargets(4, false)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    inputMapper = new QSignalMapper(this);
    outputMapper = new QSignalMapper(this);
}

Copyview::~Copyview()
{
    delete ui;
}

void Copyview::CopyChINSlot(int)
{
}

void Copyview::CopyChOutSlot(int)
{
}

void Copyview::on_PushButton_OK_clicked()
{
    accept();
}

void Copyview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
}
