/*
 * Keeps a combo box at least wide enough for its longest entry. Model changes and font or style
 * changes are gathered into one deferred fit, while showing the box fits it at once. Each fit
 * measures the entries, adds the space the style takes, and adjusts the width limits found at the
 * first fit.
 */
#include "combowidthfit.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

// A repeated call does nothing, as the helper is found among the direct children; the box owns it.
void ComboWidthFit::install(QComboBox* box)
{
    if (box && !box->findChild<ComboWidthFit*>(QString(), Qt::FindDirectChildrenOnly))
        new ComboWidthFit(box);
}

ComboWidthFit::ComboWidthFit(QComboBox* box)
    : QObject(box)
    , box(box)
{
    box->installEventFilter(this);
    // Only the model present now is watched, so set the model before installing.
    QAbstractItemModel* m = box->model();
    connect(m, &QAbstractItemModel::rowsInserted, this, &ComboWidthFit::fitLater);
    connect(m, &QAbstractItemModel::dataChanged, this, &ComboWidthFit::fitLater);
    connect(m, &QAbstractItemModel::modelReset, this, &ComboWidthFit::fitLater);
}

bool ComboWidthFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box) {
        switch (event->type()) {
        case QEvent::Show:
            fit();
            break;
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fitLater();
            break;
        default:
            break;
        }
    }
    return false;
}

void ComboWidthFit::fitLater()
{
    // Changes to a hidden box are dropped here, since its next Show event fits it anyway.
    if (pending || !box->isVisible())
        return;
    pending = true;
    QTimer::singleShot(0, this, [this] {
        pending = false;
        fit();
    });
}

void ComboWidthFit::fit()
{
    if (!box->isVisible())
        return;
    box->ensurePolished();
    // Taken before the first change, so that later fits can shrink back to the original minimum.
    if (!formKnown) {
        formKnown = true;
        formMin = box->minimumWidth();
        formMax = box->maximumWidth();
    }
    // What the frame, padding and drop-down take from any width.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    const int probe = 400;
    opt.rect = QRect(0, 0, probe, qMax(box->height(), 1));
    // With an edit field of 370 in the 400 probe, chrome is 30, and a widest entry of 100 needs
    // 130.
    const int chrome = probe - box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        int w = box->fontMetrics().horizontalAdvance(box->itemText(i));
        if (!box->itemIcon(i).isNull())
            w += box->iconSize().width() + 4;
        widest = qMax(widest, w);
    }
    const int width = qMax(formMin, widest + chrome);
    if (width == box->minimumWidth())
        return;
    box->setMinimumWidth(width);
    // A box of fixed width stays fixed, at the new width.
    if (formMin == formMax || box->maximumWidth() < width)
        box->setMaximumWidth(qMax(width, formMin == formMax ? width : formMax));
}
