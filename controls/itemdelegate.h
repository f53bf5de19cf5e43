// Delegate of the combo popups: no focus frame, dark translucent selection.
#pragma once

#include <QItemDelegate>

class ItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit ItemDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
