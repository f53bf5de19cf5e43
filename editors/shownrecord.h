// An editor page loading a record.
#pragma once

#include "fieldhold.h"

#include <QWidget>

namespace ShownRecord {

// page loads next, having shown shown (null: nothing yet). Another record ends
// the holds of the one shown before and takes the keyboard focus, as the
// operator chose it; the same one again on screen (a console message reloads
// it) keeps its holds, the focus and any half-typed text.
template <class Record> void load(QWidget* page, const Record* shown, const Record& next)
{
    const bool again = shown == &next;
    if (shown && !again)
        FieldHold::endRecord(*shown);
    if (!again || !page->isVisible())
        page->setFocus(Qt::OtherFocusReason);
}

} // namespace ShownRecord
