#include "titelalllevel.h"
#include "ui_vondal_titelalllevel.h"

TitelAllLevel::TitelAllLevel(QWidget* parent)
    : QWidget(parent)
{
}

Vondal_TitelAllLevel::Vondal_TitelAllLevel(QWidget* parent)
    : TitelAllLevel(parent)
    , ui(new Ui::Vondal_TitelAllLevel)
{
    ui->setupUi(this);
}

Vondal_TitelAllLevel::~Vondal_TitelAllLevel()
{
    delete ui;
}

void Vondal_TitelAllLevel::setLevelValue()
{
}
