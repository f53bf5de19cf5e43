#include "networkdialog.h"
#include "ui_networkdialog.h"

#include "alldata.h"
#include "iniconfig.h"

#include <QEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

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
    // Typed, pasted or composed, the port field takes digits only.
    ui->lineEdit_num->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), ui->lineEdit_num));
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
    // Only a whole dotted quad and a port number are stored; anything else
    // leaves the earlier value, in the run and in the file.
    const QString path = IniConfig::userFile();
    const QString ip = ui->lineEdit_net->ipText();
    if (IniConfig::validTarget(ip, QStringLiteral("1"))) {
        AllData::netTarget.ip = ip;
        IniConfig::writeValue(path, QStringLiteral("IP"), ip);
    }
    const QString port = ui->lineEdit_num->text();
    if (IniConfig::validTarget(QStringLiteral("0.0.0.0"), port)) {
        AllData::netTarget.port = port;
        IniConfig::writeValue(path, QStringLiteral("PORT"), port);
    }
}
