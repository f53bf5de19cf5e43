/*
 * Paints popup rows by handing QItemDelegate a changed copy of the style option, since the one
 * from the view is const.
 */
#include "itemdelegate.h"

ItemDelegate::ItemDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_HasFocus;
    opt.palette.setColor(QPalette::All, QPalette::Highlight, QColor(0, 0, 0, 90));
    opt.palette.setColor(QPalette::All, QPalette::Text, Qt::black);
    QItemDelegate::paint(painter, opt, index);
}
