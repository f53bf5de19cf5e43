/*
 * Builds the list shown when a combo box opens and fits it into the box. attachPopupList() hands
 * the view to the box first, then changes the popup window around it, and last sets the style
 * sheet and delegate. The view scrolls with its own styled bar; a second bar can mirror that bar's
 * range and move it while dragged.
 */
#include "dlistview.h"

#include "itemdelegate.h"

#include <QComboBox>
#include <QScrollBar>

namespace {
// The 14 px bar less a 2 px margin on either side leaves the 10 px handle.
const char* const scrollBarSheet =
    "QScrollBar:vertical    {        width:14px;        background:rgba(68,68,68,0%);        margin:0px 0px 0px 0px ;"
    "        padding-top:14px;        padding-bottom:14px;    }    QScrollBar::handle:vertical    {        width:10px;"
    "        background:rgba(0,0,0,25%);        margin:0px 2px;        border-radius:4px;        min-height:20;    }"
    "    QScrollBar::handle:vertical:hover    {        background:rgba(0,0,0,50%);     }"
    "    QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical    {        border:2px solid rgb(255,255,255,0);"
    "        background-color: rgb(255,255,255,0);    }"
    "    QScrollBar::add-line:vertical:hover,QScrollBar::sub-line:vertical:hover    {"
    "        border:1px solid rgb(255,255,255,0);    }"
    "    QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical    {        background:rgba(0,0,0,0%);"
    "        border-radius:5px;    }    QScrollBar::handle:vertical:pressed    {         background:rgba(0,0,0,50%)    }"
    "    QScrollBar::up-arrow:vertical    {        border-image: url(:/new/prefix1/image/up.png);"
    "        subcontrol-position:top;    }    QScrollBar::down-arrow:vertical    {"
    "        border-image: url(:/new/prefix1/image/down.png);        subcontrol-position:bottom;     }";
} // namespace

DListView::DListView(QWidget* parent)
    : QListView(parent)
{
    extraBar = new QScrollBar(Qt::Vertical, this);
    extraBar->hide();
    viewBar = verticalScrollBar();
    viewBar->setStyleSheet(QString::fromLatin1(scrollBarSheet));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void DListView::rangeChanged(int min, int max)
{
    extraBar->setRange(min, max);
    extraBar->setPageStep(viewBar->pageStep());
    // A maximum of 0 means that every row fits, so there is nothing to scroll.
    extraBar->setVisible(max > 0);
}

void DListView::ScrollBarValueChanged(int value)
{
    // Only a drag by the user moves the view; a value changed by setRange() is not passed on.
    if (extraBar->isSliderDown())
        viewBar->setValue(value);
}

void DListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
}

// The QListView selector also matches subclasses, DListView among them.
const char kPopupListLook[] =
    "QListView{border:1px solid rgb(0, 160, 230); background-color: rgba(0, 160, 230,230);color:rgb(255,255,255)}";

QListView* attachPopupList(QComboBox* box, QObject* delegateOwner, const char* sheet, QListView* view)
{
    if (!view)
        view = new DListView;
    // Must come before parentWidget() is read: setView() moves the view into the box's popup
    // container, which is the window changed below. The box owns the view from here on.
    box->setView(view);
    if (QWidget* popup = view->parentWidget()) {
        popup->setAttribute(Qt::WA_TranslucentBackground);
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    }
    view->setStyleSheet(QLatin1String(sheet));
    // A view does not own its delegate, so delegateOwner is what deletes it; another call for the
    // same box adds another delegate.
    view->setItemDelegate(new ItemDelegate(delegateOwner));
    return view;
}
