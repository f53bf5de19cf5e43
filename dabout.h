#ifndef DABOUT_H
#define DABOUT_H

// Modal about box: program version, model name and build date.

#include <QDialog>

namespace Ui {
class DAbout;
}

class DAbout : public QDialog
{
    Q_OBJECT

public:
    explicit DAbout(QWidget* parent = nullptr);
    ~DAbout() override;

    // The text shown, in the current language.
    static QString aboutText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitHeightToText();

    Ui::DAbout* ui;
};

#endif // DABOUT_H
