#include "dabout.h"
#include "ui_dabout.h"

#include "alldata.h"

#include <QLabel>
#include <QLayout>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtMath>

DAbout::DAbout(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DAbout)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    ui->textBrowser->setText(aboutText());
}

void DAbout::showEvent(QShowEvent* event)
{
    fitHeightToText();
    QDialog::showEvent(event);
}

// The form's height is the least; where this platform's font needs more for the
// three lines, the box grows to show them all.
void DAbout::fitHeightToText()
{
    QTextBrowser* b = ui->textBrowser;
    const int need = minimumHeight() - b->viewport()->height() + qCeil(b->document()->size().height());
    if (need > minimumHeight())
        setFixedSize(minimumWidth(), need);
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
