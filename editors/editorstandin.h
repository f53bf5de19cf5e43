#ifndef EDITORSTANDIN_H
#define EDITORSTANDIN_H

// Common body of the channel editors' placeholders: channel choice, the EQ
// curve on the shared chart, chart edits stored and sent. Only the members
// the workspace calls exist.

#include <QByteArray>
#include <QWidget>

#include "chartview.h"

class EditorStandIn : public QWidget
{
    Q_OBJECT

public:
    // Channels first..last; bands of EQ shown on the chart.
    EditorStandIn(Chartview* chart, QWidget* parent, int first, int last, int bands, bool mirrorPartner);

    void loadChannel(int channel);
    void refreshEq();
    void selectBand(int num);
    void applyChartValue(GEQ_Param param);
    void syncCutSliders();
    void retranslate();

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void interfaceEnabled(bool enable);

public slots:
    void setSynchronized(int code, int channel = -1, int index = 0);

protected:
    void send(int type, int index = -1);

    Chartview* chart;
    int first;
    int last;
    int bands;
    bool mirrorPartner;
    int channel = -1;
    bool ready = false;
};

#endif // EDITORSTANDIN_H
