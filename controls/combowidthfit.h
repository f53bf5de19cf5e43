// Keeps a combo box as wide as its widest item needs on this platform's fonts,
// never narrower than its form made it.
#pragma once

#include <QObject>

class QComboBox;

class ComboWidthFit : public QObject
{
    Q_OBJECT

public:
    // Owned by the combo box.
    static void install(QComboBox* box);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ComboWidthFit(QComboBox* box);
    void fitLater();
    void fit();

    QComboBox* box;
    bool pending = false;
    bool formKnown = false;
    int formMin = 0;
    int formMax = 0;
};
