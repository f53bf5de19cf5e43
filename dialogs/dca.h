#ifndef DCA_H
#define DCA_H

// DCA group dialog (groups 1-6, channels 37-42), shown non-modally: members,
// mute, level and clear of the group shown.

#include <QByteArray>
#include <QDialog>

class QButtonGroup;
class QToolButton;

namespace Ui {
class DCA;
}

class DCA : public QDialog
{
    Q_OBJECT

public:
    explicit DCA(QWidget* parent = nullptr);
    ~DCA() override;

    // True from the dialog's show handling until it is closed or hidden.
    bool isShown() const { return shown; }
    // Group shown and edited (0-5).
    int currentGroup() const { return group; }
    void retranslate();
    // Redraws the group shown from the tables, after a whole new state; nothing
    // while the dialog is closed. Sends nothing.
    void reload();
    // Member button of channel 0-11, 15-21; null for every other channel.
    QToolButton* channelButton(int channel) const;
    // toolButton_DCA1..6 for 0-5; null otherwise.
    QToolButton* groupButton(int g) const;

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void Synchronized_sign(int code, int channel = -1, int sub = 0);

public slots:
    void setSynchronized(int code, int channel, int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Esc and reject() hide the dialog without a close event.
    void hideEvent(QHideEvent* event) override;

private slots:
    void ButtonClick_slot(int num);
    void CleanButtonClick_slot();
    void on_horizontalSlider_DCA_valueChanged(int value);
    void on_toolButton_DCA_Mute_clicked();
    void DCA_ButtonObj(int g);

private:
    void selectGroup();
    void loadGroup();
    void refreshMemberButtons();
    void refreshMemberButton(int channel);
    void refreshLevel();
    void send(int type, int channel, int index = -1);

    Ui::DCA* ui;
    int group;
    bool shown;
    bool ready;
    QButtonGroup* groupButtons;
};

#endif // DCA_H
