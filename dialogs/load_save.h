#ifndef LOAD_SAVE_H
#define LOAD_SAVE_H

// User-mode (scene) dialog: recall and import, or store and export.

#include <QDialog>
#include <QByteArray>

namespace Ui {
class Load_Save;
}

class Load_Save : public QDialog
{
    Q_OBJECT

public:
    enum { LoadMode = 100, SaveMode = 200 };

    explicit Load_Save(QWidget* parent = nullptr);
    ~Load_Save() override;

    // 100 recall and import, 200 store and export; the next show uses it.
    void setMode(int mode);
    int mode() const { return dialogMode; }
    // Sets the captions of the mode buttons again.
    void retranslate();

signals:
    void CommunicationWrite(QByteArray check, QByteArray data);

private:
    Ui::Load_Save* ui;
    int dialogMode;
};

#endif // LOAD_SAVE_H
