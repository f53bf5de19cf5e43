#ifndef ACKLEDGER_H
#define ACKLEDGER_H

// The sending side's account of acknowledgements: the frame in flight, the
// acknowledgement it waits for, and those still owed to copies of frames done
// already, which are never taken for a newer frame's. Free of any device,
// timer or thread.

#include <QByteArray>
#include <QtGlobal>

namespace communication {

class AckLedger
{
public:
    // Puts a frame in flight with the acknowledgement it expects. A frame whose
    // id is still owed an acknowledgement goes out with the next id owed none.
    void start(const QByteArray& frame, const QByteArray& check);
    // One more transmission of the frame in flight.
    void sent() { ++copies; }
    // Takes an acknowledgement: true when it is the one the frame in flight
    // waits for, which is then done; one owed to an earlier copy is used up.
    bool take(quint8 id);
    // Nothing in flight any more (done, or given up).
    void clearInFlight();
    // The link has closed: nothing is owed any more.
    void reset();

    bool inFlight() const { return !wire.isEmpty(); }
    // The frame in flight as it goes out, and as it was queued.
    const QByteArray& frame() const { return wire; }
    const QByteArray& frameAsBuilt() const { return built; }
    const QByteArray& expected() const { return check; }
    int transmissions() const { return copies; }
    // Id of the acknowledgement awaited; -1 when none.
    int awaitedId() const;
    // Acknowledgements still owed for id.
    int owed(int id) const { return late[id & 0xFF].count; }

private:
    int freeIdAfter(int id);

    QByteArray wire;
    QByteArray built;
    QByteArray check;
    int copies = 0;
    struct Owed
    {
        int count = 0;
        quint64 since = 0; // order in which ids came to be owed
    };
    Owed late[256];
    quint64 order = 0;
};

} // namespace communication

#endif // ACKLEDGER_H
