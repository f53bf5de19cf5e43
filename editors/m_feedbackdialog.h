#ifndef M_FEEDBACKDIALOG_H
#define M_FEEDBACKDIALOG_H

// Feedback-suppressor dialog of one unit (35 or 36), shown non-modally.

#include <QDialog>
#include <QByteArray>

namespace Ui {
class M_FeedBackDialog;
}

class M_FeedBackDialog : public QDialog
{
    Q_OBJECT

public:
    M_FeedBackDialog(int unit, QWidget* parent = nullptr);
    ~M_FeedBackDialog() override;

    int unit() const { return unitChannel; }
    // Sets all captions again after a language change.
    void retranslate();

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

public slots:
    void setSynchronized(int code, int channel, int index);

private:
    Ui::M_FeedBackDialog* ui;
    int unitChannel;
};

#endif // M_FEEDBACKDIALOG_H
