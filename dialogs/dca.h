#ifndef DCA_H
#define DCA_H

// DCA group dialog (groups 1-6, channels 37-42), shown non-modally.

#include <QDialog>
#include <QByteArray>

namespace Ui {
class DCA;
}

class DCA : public QDialog
{
    Q_OBJECT

public:
    explicit DCA(QWidget* parent = nullptr);
    ~DCA() override;

    // True from the dialog's show handling until its close handling.
    bool isShown() const { return shown; }
    // Group shown (0-5).
    int currentGroup() const { return group; }
    void retranslate();

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void Synchronized_sign(int code, int channel, int index);

public slots:
    void setSynchronized(int code, int channel, int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Esc and reject() hide the dialog without a close event.
    void hideEvent(QHideEvent* event) override;

private:
    Ui::DCA* ui;
    bool shown;
    int group;
};

#endif // DCA_H
