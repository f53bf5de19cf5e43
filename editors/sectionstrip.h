// Section buttons of a page's horizontally scrolling strip.
#pragma once

#include <QVector>

class QPushButton;
class QScrollArea;
class QWidget;

// starts[i] is the frame of button i + 1. While the strip sits below threshold
// k (less the layout margin) button k is the one in view; at the end the last
// button, else fallback. The button in view is the disabled one.
struct SectionStrip
{
    QScrollArea* area = nullptr;
    QVector<QPushButton*> buttons;
    QVector<QWidget*> starts;
    QVector<QWidget*> thresholds;
    int fallback = 0;

    // Scrolls to section num; the page's ready flag is cleared meanwhile, so the
    // scroll does not come back through scrolled().
    void jump(int num, bool* ready) const;
    // Marks the section in view; nothing while the page is not ready.
    void scrolled(int value, bool ready) const;

private:
    int margin() const;
    void disableOnly(int num) const;
};
