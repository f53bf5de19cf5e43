#ifndef NETWORKDIALOG_H
#define NETWORKDIALOG_H

// Modal dialog for the console's TCP address and port.

#include <QDialog>

class QAbstractButton;
class QEvent;

namespace Ui {
class NetWorkDialog;
}

class NetWorkDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NetWorkDialog(QWidget* parent = nullptr);
    ~NetWorkDialog() override;

protected:
    // Keeps its texts on a language change.
    void changeEvent(QEvent* event) override;

private slots:
    // OK stores address and port in memory and in the settings file and closes
    // the dialog; with either of them wrong it says so and stores nothing. A
    // settings file that cannot take them is said and left as it is; the
    // target is then kept for the run only.
    void on_buttonBox_clicked(QAbstractButton* button);

private:
    Ui::NetWorkDialog* ui;
};

#endif // NETWORKDIALOG_H
