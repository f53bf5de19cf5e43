#include "networkdialog.h"
#include "ui_networkdialog.h"

#include "alldata.h"
#include "iniconfig.h"

#include <QEvent>

NetWorkDialog::NetWorkDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::NetWorkDialog)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    ui->label_T_IP->setText(QLabel::tr("目标IP地址："));
    ui->label_T_PORT->setText(QLabel::tr("目标端口号："));
    // The two fields line up whatever the captions' widths.
    const int captionWidth = qMax(ui->label_T_IP->sizeHint().width(), ui->label_T_PORT->sizeHint().width());
    ui->label_T_IP->setMinimumWidth(captionWidth);
    ui->label_T_PORT->setMinimumWidth(captionWidth);
    ui->lineEdit_net->setIpText(AllData::netTarget.ip);
    ui->lineEdit_num->setText(AllData::netTarget.port);
}

NetWorkDialog::~NetWorkDialog()
{
    delete ui;
}

void NetWorkDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        return;
    QDialog::changeEvent(event);
}

void NetWorkDialog::on_buttonBox_clicked(QAbstractButton* button)
{
    if (ui->buttonBox->buttonRole(button) != QDialogButtonBox::AcceptRole)
        return;
    AllData::netTarget.ip = ui->lineEdit_net->ipText();
    AllData::netTarget.port = ui->lineEdit_num->text();
    const QString path = IniConfig::userFile();
    IniConfig::writeValue(path, QStringLiteral("IP"), AllData::netTarget.ip);
    IniConfig::writeValue(path, QStringLiteral("PORT"), AllData::netTarget.port);
}
