#include "load_save.h"
#include "ui_load_save.h"

Load_Save::Load_Save(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::Load_Save)
    , dialogMode(LoadMode)
{
    ui->setupUi(this);
}

Load_Save::~Load_Save()
{
    delete ui;
}

void Load_Save::setMode(int mode)
{
    dialogMode = mode;
}

void Load_Save::retranslate()
{
}
