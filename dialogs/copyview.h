#ifndef COPYVIEW_H
#define COPYVIEW_H

// Copy dialog of the mono input and AUX output editors: copies the record of
// the source channel to the chosen targets and sends one copy command. The
// source is the channel given to execFor, else DeviceState::currentChannel.

#include <QByteArray>
#include <QDialog>
#include <QVector>

class QPushButton;
class QSignalMapper;

namespace Ui {
class Copyview;
}

class Copyview : public QDialog
{
    Q_OBJECT

public:
    explicit Copyview(QWidget* parent);
    ~Copyview() override;

    // Runs the dialog modally with this channel as source, whatever
    // DeviceState::currentChannel holds (a DCA group may be current).
    int execFor(int source);
    // The channel the dialog copies from now.
    int sourceChannel() const;

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

public slots:
    void CopyChINSlot(int index);
    void CopyChOutSlot(int index);
    void on_PushButton_OK_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* inputButton(int index) const;
    QPushButton* outputButton(int index) const;
    void showInputPage(int source);
    void showOutputPage(int source);
    void resetInputButtons(int source);
    void resetOutputButtons(int source);
    void clearInputTargets();
    void clearOutputTargets();

    Ui::Copyview* ui;
    QVector<bool> inputTargets;
    QVector<bool> outputTargets;
    QSignalMapper* inputMapper;
    QSignalMapper* outputMapper;
    int explicitSource;
};

#endif // COPYVIEW_H
