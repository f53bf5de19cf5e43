#ifndef COPYVIEW_H
#define COPYVIEW_H

// Copy dialog of the mono input and AUX output editors: copies the record of
// DeviceState::currentChannel to the chosen targets and sends one copy command.

#include <QByteArray>
#include <QDialog>
#include <QVector>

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

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

public slots:
    void CopyChINSlot(int index);
    void CopyChOutSlot(int index);
    void on_PushButton_OK_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::Copyview* ui;
    QVector<bool> inputTargets;
    QVector<bool> outputTargets;
    QSignalMapper* inputMapper;
    QSignalMapper* outputMapper;
};

#endif // COPYVIEW_H
