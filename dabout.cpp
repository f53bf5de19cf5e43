#include "dabout.h"
#include "ui_dabout.h"

#include "alldata.h"

#include <QLabel>

DAbout::DAbout(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DAbout)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    ui->textBrowser->setText(aboutText());
}

DAbout::~DAbout()
{
    delete ui;
}

QString DAbout::aboutText()
{
    return QLabel::tr("版本：") + AllData::appVersion + QStringLiteral("\n\n")
        + QLabel::tr("型号：") + AllData::modelName + QStringLiteral("\n\n")
        + QLabel::tr("日期：") + DeviceState::buildDate;
}
