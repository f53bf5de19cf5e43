// Popup list of the combo boxes, with its own slim scroll bar.
#pragma once

#include <QListView>

class QScrollBar;

class DListView : public QListView
{
    Q_OBJECT

public:
    explicit DListView(QWidget* parent = nullptr);

public slots:
    void rangeChanged(int min, int max);
    void ScrollBarValueChanged(int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollBar* extraBar = nullptr;
    QScrollBar* viewBar = nullptr;
};
