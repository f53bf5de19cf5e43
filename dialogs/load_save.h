#ifndef LOAD_SAVE_H
#define LOAD_SAVE_H

// User-mode (scene) dialog: recall and import, or store and export. Every
// button click does one job, sends at most one frame and closes the dialog.

#include <QByteArray>
#include <QDialog>
#include <QPoint>

class AckNotice;
class QPushButton;

namespace Ui {
class Load_Save;
}

class Load_Save : public QDialog
{
    Q_OBJECT

public:
    enum { LoadMode = 100, SaveMode = 200 };
    enum { ModeCount = 100, PcButton = 100 };

    explicit Load_Save(QWidget* parent = nullptr);
    ~Load_Save() override;

    // 100 recall and import, 200 store and export. A visible dialog takes the
    // new title and caption at once, a hidden one at its next showing.
    void setMode(int mode);
    int mode() const { return dialogMode; }
    // Number 1..100 of the highlighted mode button, -1 for none.
    int highlightedMode() const { return currentMode; }
    // Whether a console is connected; false closes a shown dialog, and a dialog
    // shown without a console refuses every action with the not-connected message.
    // A store sent before going offline is still told once acknowledged, until
    // the link has gone; online again, nothing of before is told.
    void setOnline(bool on);
    // Sets the captions of the mode buttons again.
    void retranslate();
    // 0..99 the buttons of modes 1..100, 100 the PC button; null otherwise.
    QPushButton* modeButton(int i) const;

public slots:
    // The link reports a frame acknowledged by the console; a store is told done
    // only then.
    void frameAcknowledged(QByteArray frame);

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);
    // A recall (false) or an upload (true) has been sent: the console's state is
    // on its way. request: the recall, or the dump request behind the upload; the
    // console answers it once it has acknowledged it.
    void stateRequested(bool upload, QByteArray request);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A language change sets the captions again.
    void changeEvent(QEvent* event) override;

private slots:
    void Mode(int i);

private:
    void applyMode();
    // Title and PC button caption of the direction.
    void applyCaptions();
    void send(const QByteArray& frame);
    QString chooseFile(bool save);
    void importState();
    void exportState();
    QWidget* boxParent() const;
    void showError(const QString& text);
    bool refusedOffline();

    Ui::Load_Save* ui;
    bool dragging;
    QPoint dragOffset;
    int dialogMode;
    int currentMode;
    bool online;
    AckNotice* notice; // the stores not yet acknowledged
};

#endif // LOAD_SAVE_H
