#ifndef M_SELECTVIEW_H
#define M_SELECTVIEW_H

// All-channels overview: strips of every channel, the DCA groups and the
// main meters.

#include <QWidget>
#include <QByteArray>

namespace Ui {
class M_SelectView;
}

class M_SelectView : public QWidget
{
    Q_OBJECT

public:
    explicit M_SelectView(QWidget* parent = nullptr);
    ~M_SelectView() override;

    // Reloads the whole overview from the tables; sends no frame.
    void refreshAll();
    void updateLinkFrames();
    // Level 0-127 on the main meter; 128 and above is ignored.
    void setMainMeterL(int level);
    void setMainMeterR(int level);

signals:
    void enterInterface(int channel);
    void CommunicationWrite(QByteArray check, QByteArray data);
    void Synchronized_sign(int code, int channel, int index);

public slots:
    void setSynchronized(int code, int channel, int index);
    void UpdateVumeter();

private:
    Ui::M_SelectView* ui;
};

#endif // M_SELECTVIEW_H
