#ifndef TEXTDROP_H
#define TEXTDROP_H

// Drops a text on the middle of a widget, as a drag from another program would.

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

inline void dropText(QWidget* target, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    const QPoint at(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

#endif // TEXTDROP_H
