#include "networkdialog.h"
#include "ui_networkdialog.h"

#include "alldata.h"
#include "iniconfig.h"
#include "prompts.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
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
    // OK closes the dialog only once both values are checked.
    disconnect(ui->buttonBox, SIGNAL(accepted()), this, SLOT(accept()));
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
    // Only a whole dotted quad and a port number are stored, both together;
    // anything else is said, and the dialog stays open with nothing stored.
    const QString ip = ui->lineEdit_net->ipText();
    const QString port = ui->lineEdit_num->text();
    QStringList wrong;
    if (!IniConfig::validTarget(ip, QStringLiteral("1")))
        wrong << QLabel::tr("请输入完整的目标IP地址！");
    if (!IniConfig::validTarget(QStringLiteral("0.0.0.0"), port))
        wrong << QLabel::tr("目标端口号须为1到65535之间的数字，不以0开头！");
    if (!wrong.isEmpty()) {
        Prompts::warning(this, AllData::modelName, wrong.join(QLatin1Char('\n')), QMessageBox::Ok);
        return;
    }
    AllData::netTarget.ip = ip;
    AllData::netTarget.port = port;
    // A file that cannot take them is left as it is, and the operator told.
    const QString path = IniConfig::userFile();
    if (!IniConfig::writeValues(path, {qMakePair(QStringLiteral("IP"), ip), qMakePair(QStringLiteral("PORT"), port)})) {
        // The file on a line of its own that is never broken.
        const QString file = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
        Prompts::warning(this, AllData::modelName,
                         QStringLiteral("<p>%1</p><p style=\"white-space:pre\">%2</p>")
                             .arg(QLabel::tr("网络设置未能保存到下面的设置文件，该文件保持原样；新的目标只用于本次运行。")
                                      .toHtmlEscaped(),
                                  file.toHtmlEscaped()),
                         QMessageBox::Ok);
    }
    accept();
}
