#ifndef MAINVIEW_H
#define MAINVIEW_H

// Channel workspace: the selected input and output, the EQ chart and the
// stacked channel editors.

#include <QWidget>
#include <QByteArray>

#include "chartview.h"

namespace Ui {
class MainView;
}

class MainView : public QWidget
{
    Q_OBJECT

public:
    explicit MainView(QWidget* parent = nullptr);
    ~MainView() override;

    // Shows channel 0-21 in its editor; sends no frame.
    void showChannel(int channel);
    void refreshInputLink();
    void refreshChannelEq(int channel);
    // Level 0-127 on the main meter; 128 and above is ignored.
    void setMainMeterL(int level);
    void setMainMeterR(int level);

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void FxModechange();
    void interfaceEnabled(bool enable);
    void enterSelectWindow();

public slots:
    void setSynchronized(int code, int channel, int index);
    void UpdateVumeter();
    void EQ_ValueChange(GEQ_Param Param);
    void selectChang(int num);
    void EQ_ViewSizeChange();

private:
    Ui::MainView* ui;
};

#endif // MAINVIEW_H
