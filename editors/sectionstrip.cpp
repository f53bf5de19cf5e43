/*
 * Scrolls a strip to the section of a chosen button and finds the button that belongs to a scroll
 * position. Both ways end in disableOnly. It enables every button before disabling one, so a
 * number outside the list leaves them all enabled.
 */
#include "sectionstrip.h"

#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>

int SectionStrip::margin() const
{
    QLayout* layout = area->widget() ? area->widget()->layout() : nullptr;
    return layout ? layout->contentsMargins().left() : 0;
}

void SectionStrip::disableOnly(int num) const
{
    for (QPushButton* b : buttons)
        b->setEnabled(true);
    if (num >= 0 && num < buttons.size())
        buttons[num]->setEnabled(false);
}

void SectionStrip::jump(int num, bool* ready) const
{
    // The scroll that follows is the jump's, not the operator's.
    const QScopedValueRollback<bool> jumping(*ready, false);
    QScrollBar* bar = area->horizontalScrollBar();
    const int max = bar->maximum();
    disableOnly(num);
    if (num == 0) {
        bar->setValue(0);
    } else if (num > 0 && num <= starts.size()) {
        const int x = starts[num - 1]->x();
        bar->setValue(x < max ? x - margin() : max);
    }
}

void SectionStrip::scrolled(int value, bool ready) const
{
    if (!ready)
        return;
    const int max = area->horizontalScrollBar()->maximum();
    int num = fallback;
    if (value == max) {
        num = buttons.size() - 1;
    } else {
        // Thresholds must run from left to right, as the first one beyond the position wins. With
        // margin 10 and thresholds at 400 and 800, position 390 already gives button 1.
        for (int k = 0; k < thresholds.size(); ++k) {
            if (value < thresholds[k]->x() - margin()) {
                num = k;
                break;
            }
        }
    }
    disableOnly(num);
}
