// Popup list of the combo boxes, with its own slim scroll bar.
#pragma once

#include <QListView>

class QComboBox;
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

// The blue popup look the pages' combo boxes share.
extern const char kPopupListLook[];

// Gives a combo box a frameless, translucent popup list (a new DListView unless a view
// is given) with the given look and the item delegate (owned by delegateOwner).
QListView* attachPopupList(QComboBox* box, QObject* delegateOwner, const char* sheet = kPopupListLook,
                           QListView* view = nullptr);
