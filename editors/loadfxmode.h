#ifndef LOADFXMODE_H
#define LOADFXMODE_H

// Effect preset dialog: recalls one of the 20 factory presets or 20 user modes
// of the engine being edited, or loads an effect-preset file from the PC.

#include <QByteArray>
#include <QDialog>

class AckNotice;
class QPushButton;

namespace Ui {
class LoadFxMode;
}

class LoadFxMode : public QDialog
{
    Q_OBJECT

public:
    explicit LoadFxMode(QWidget* parent = nullptr);
    ~LoadFxMode() override;

    // Button of preset index i (preset number i + 1), nullptr outside 0..39.
    QPushButton* modeButton(int i) const;
    // Marks the button of the engine's current preset while the dialog is shown.
    void highlightCurrentMode();
    void retranslate();

    int highlightedMode() const { return currentMode; }

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    void updateEffData();
    void SetFxIDText();
    // A recall or an upload on the engine of channel went out: what it does is
    // done once the console's effect section answering request is in.
    void effectsRequested(int channel, QByteArray request);

public slots:
    void Mode(int i);
    void DownloadFromPC();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QByteArray send(int type);
    // Tells text once frames are acknowledged and the engine's section is in.
    void tellWhenAnswered(const QList<QByteArray>& frames, const char* text);

    Ui::LoadFxMode* ui;
    AckNotice* notice;
    int currentMode = -1;
    bool shown = false;
};

#endif // LOADFXMODE_H
