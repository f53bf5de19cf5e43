/*
 * Keeps one frame in flight and a table, by id, of acknowledgements that repeated transmissions
 * may still bring. start moves the frame off an id with such debts, sent must follow for each
 * write, and take turns the copy count into new debts.
 */
#include "ackledger.h"

#include "protocol.h"

#include <algorithm>
#include <iterator>

namespace communication {

void AckLedger::start(const QByteArray& frame, const QByteArray& expectedAck)
{
    built = frame;
    wire = frame;
    check = expectedAck;
    copies = 0;
    const int id = awaitedId();
    if (id <= 0 || late[id].count == 0 || wire.size() <= Wire::IdOffset || quint8(wire.at(Wire::IdOffset)) != id)
        return;
    const int other = freeIdAfter(id);
    wire[Wire::IdOffset] = char(other);
    check = Wire::ack(other);
}

bool AckLedger::take(quint8 id)
{
    // Debts come before the match, so a late acknowledgement cannot end the current frame.
    Owed& owedHere = late[id];
    if (owedHere.count > 0) {
        --owedHere.count;
        return false;
    }
    if (check.isEmpty() || Wire::ack(id) != check)
        return false;
    // Each further copy sent may still be acknowledged.
    if (copies > 1) {
        // After three copies, the first acknowledgement ends the frame and leaves two owed, so the
        // next two with this id return false.
        owedHere.count += copies - 1;
        owedHere.since = ++order;
    }
    clearInFlight();
    return true;
}

void AckLedger::clearInFlight()
{
    wire.clear();
    built.clear();
    check.clear();
    copies = 0;
}

void AckLedger::reset()
{
    clearInFlight();
    std::fill(std::begin(late), std::end(late), Owed());
    order = 0;
}

int AckLedger::awaitedId() const
{
    if (check.size() != Wire::AckSize || !check.startsWith(Wire::ackMarker()))
        return -1;
    return quint8(check.at(Wire::AckMarkerSize));
}

// The next id after id owed no acknowledgement; should every id be owed one,
// the one owed longest is given up.
int AckLedger::freeIdAfter(int id)
{
    int oldest = 0;
    for (int k = 1; k <= Wire::MaxFrameId; ++k) {
        // Ids wrap from MaxFrameId to 1, skipping 0; the last step tries id itself.
        const int candidate = (id - 1 + k) % Wire::MaxFrameId + 1;
        if (late[candidate].count == 0)
            return candidate;
        if (oldest == 0 || late[candidate].since < late[oldest].since)
            oldest = candidate;
    }
    late[oldest] = Owed();
    return oldest;
}

} // namespace communication
