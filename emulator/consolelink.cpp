/*
 * Carries bytes between the device and the frame reader and runs a stop-and-wait sender. Incoming
 * bytes pass from onReadyRead() through take(), directly or over the delayed line, to readItems()
 * and handleItem(); outgoing ones go through writeBytes(). transmitNext() starts one queued frame,
 * and its acknowledgement or the last timeout makes room for the next. detach() changes session,
 * which tells running loops and delayed callbacks that a slot has ended the session they began in.
 */
#include "consolelink.h"

#include <QIODevice>

using ConsoleFraming::Item;

ConsoleLink::ConsoleLink(QObject* parent)
    : QObject(parent)
{
    resendTimer.setSingleShot(true);
    resendTimer.setInterval(ResendMs);
    connect(&resendTimer, SIGNAL(timeout()), this, SLOT(onResendTimeout()));
    gapTimer.setSingleShot(true);
    gapTimer.setInterval(ReceiveGapMs);
    connect(&gapTimer, SIGNAL(timeout()), this, SLOT(onReceiveGap()));
    transitTimer.setSingleShot(true);
    // Coarse timers may be off by some percent, which would distort the simulated latency.
    transitTimer.setTimerType(Qt::PreciseTimer);
    connect(&transitTimer, SIGNAL(timeout()), this, SLOT(onTransit()));
    lineClock.start();
}

void ConsoleLink::attach(QIODevice* dev)
{
    detach();
    device = dev;
    if (dev) {
        connect(dev, SIGNAL(readyRead()), this, SLOT(onReadyRead()));
        // Bytes that came in before the connection raise no new readyRead(). The queued call picks
        // them up after attach() has returned, so received() is not emitted from inside it.
        if (dev->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, "onReadyRead", Qt::QueuedConnection);
    }
}

void ConsoleLink::detach()
{
    if (device)
        disconnect(device, nullptr, this, nullptr);
    device = nullptr;
    // Makes pending acknowledgement callbacks and loops further up the stack stale. The id
    // counter, statistics and faults carry over to the next session.
    ++session;
    lateAcks.clear();
    resendTimer.stop();
    gapTimer.stop();
    transitTimer.stop();
    transit.clear();
    queue.clear();
    inFlight.clear();
    transmissions = 0;
    haveLast = false;
    reader.clear();
}

void ConsoleLink::send(const QByteArray& payload)
{
    if (!device)
        return;
    if (queue.size() >= MaxQueued) {
        ++st.overflows;
        EMU_DEBUG << "send queue full, frame dropped:" << payload.left(8).toHex(' ');
        return;
    }
    queue.append(payload);
    // With a frame in flight the new one just waits; handleItem() or onResendTimeout() starts it
    // later.
    if (inFlight.isEmpty())
        transmitNext();
}

void ConsoleLink::sendUnacked(const QByteArray& payload)
{
    if (!device)
        return;
    writeBytes(ConsoleFraming::frame(0, payload, faults.corruptChecksum));
}

void ConsoleLink::writeRaw(const QByteArray& bytes)
{
    writeBytes(bytes);
}

void ConsoleLink::onReadyRead()
{
    if (!device)
        return;
    take(device->readAll());
}

void ConsoleLink::take(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (delayMs > 0) {
        // Both directions share one list and one clock: with a delay of 20 ms, bytes read at 5 ms
        // are due at 25 ms.
        transit.append({lineClock.nsecsElapsed() + qint64(delayMs) * 1000000, false, bytes});
        scheduleTransit();
        return;
    }
    reader.feed(bytes);
    readItems();
}

void ConsoleLink::onTransit()
{
    const int current = session;
    // Timers may fire early: nothing arrives before its time.
    while (session == current && !transit.isEmpty() && transit.first().due <= lineClock.nsecsElapsed()) {
        // Taken out before delivery, because a slot reached through readItems() may detach and
        // clear the list.
        const InTransit t = transit.takeFirst();
        if (t.toPc) {
            if (device && device->isOpen())
                device->write(t.bytes);
        } else {
            reader.feed(t.bytes);
            readItems();
        }
    }
    if (session == current)
        scheduleTransit();
}

void ConsoleLink::scheduleTransit()
{
    if (transit.isEmpty()) {
        transitTimer.stop();
        return;
    }
    // A running timer is already set for the first entry, so later entries need no restart.
    if (!transitTimer.isActive()) {
        const qint64 ns = transit.first().due - lineClock.nsecsElapsed();
        // Rounded up to whole milliseconds: 2300000 ns left gives 3 ms, while an overdue entry
        // gives 0.
        transitTimer.start(int(qMax<qint64>(0, (ns + 999999) / 1000000)));
    }
}

void ConsoleLink::readItems()
{
    Item item;
    const int current = session;
    while (session == current && reader.next(&item))
        handleItem(item);
    if (session != current)
        return;
    // Restarting on each arrival measures the silence from the latest bytes, not from the start of
    // the frame.
    if (reader.buffered() > 0)
        gapTimer.start();
    else
        gapTimer.stop();
}

void ConsoleLink::onReceiveGap()
{
    if (!device)
        return;
    // The timer may fire before readyRead() has been handled, so waiting bytes are fetched before
    // the partial frame is judged.
    const QByteArray late = device->readAll();
    if (!late.isEmpty()) {
        take(late);
        return;
    }
    // The rest may still be on the delayed line; its arrival looks again.
    for (const InTransit& t : transit)
        if (!t.toPc)
            return;
    if (reader.buffered() == 0)
        return;
    // The PC sends a frame in one go: a pause inside one means its length lied.
    ++st.badFrames;
    EMU_DEBUG << "partial frame dropped," << reader.buffered() << "bytes waiting";
    const int current = session;
    // Drops one byte at a time so that complete items behind the false start still come out, such
    // as an acknowledgement swallowed by a too large length. Whatever forms no item is discarded,
    // and the buffer ends up empty unless the session changes.
    while (session == current && reader.buffered() > 0) {
        reader.dropStalled();
        Item item;
        while (session == current && reader.next(&item))
            handleItem(item);
    }
    if (session == current)
        gapTimer.stop();
}

void ConsoleLink::handleItem(const Item& item)
{
    switch (item.kind) {
    case Item::Bad:
        ++st.badFrames;
        EMU_DEBUG << "bad frame dropped, id" << item.id;
        return;
    case Item::Ack:
        // An acknowledgement with another id, such as a late one for a frame already given up, is
        // ignored.
        if (!inFlight.isEmpty() && item.id == inFlightId) {
            ++st.acksIn;
            resendTimer.stop();
            // Must come before transmitNext(), which does nothing while a frame is in flight.
            inFlight.clear();
            transmitNext();
        }
        return;
    case Item::Frame:
        break;
    }
    ++st.framesIn;
    // The resend of a frame whose acknowledgement is held back: that one goes
    // out now, after the resend, whatever the timers on either side did.
    if (item.id != 0 && faults.ackOnResend && lateAcks.removeOne(item.id))
        writeAck(item.id);
    // Done before received() is emitted, so an undelayed acknowledgement precedes any answer a
    // slot sends. An empty payload passes -1, which matches no particular command byte.
    if (item.id != 0)
        acknowledge(item.id, item.payload.isEmpty() ? -1 : quint8(item.payload.at(0)));
    // A resend of the frame just handled is acknowledged again; like a console
    // that only acknowledges, it is applied again unless deduplicating.
    if (item.id != 0 && haveLast && item.id == lastId && item.payload == lastPayload) {
        ++st.repeats;
        if (faults.dedupe)
            return;
    }
    // Status frames (id 0) are never resent and leave the record alone.
    if (item.id != 0) {
        // Recorded before the signal: a slot may detach, and setting this afterwards would carry
        // the old frame into the next session.
        haveLast = true;
        lastId = item.id;
        lastPayload = item.payload;
    }
    emit received(item.payload);
}

void ConsoleLink::acknowledge(quint8 id, int code)
{
    if (faults.noAck || faults.dropAcks > 0) {
        if (faults.dropAcks > 0)
            --faults.dropAcks;
        ++st.acksDropped;
        return;
    }
    if (faults.ackDelayMs > 0 && (faults.ackDelayCode < 0 || faults.ackDelayCode == code)) {
        const int current = session;
        lateAcks.append(id);
        QTimer::singleShot(faults.ackDelayMs, this, [this, id, current] {
            // removeOne() fails when the resend has already released this acknowledgement, which
            // keeps it from going out twice.
            if (session == current && lateAcks.removeOne(id))
                writeAck(id);
        });
        return;
    }
    writeAck(id);
}

void ConsoleLink::writeAck(quint8 id)
{
    ++st.acksSent;
    writeBytes(ConsoleFraming::ack(id));
}

void ConsoleLink::transmitNext()
{
    if (!inFlight.isEmpty() || queue.isEmpty() || !device)
        return;
    inFlightId = quint8(nextId);
    // Ids run from 1 to 250 and wrap to 1; 0 stays reserved for frames without acknowledgement.
    nextId = nextId >= ConsoleFraming::MaxFrameId ? 1 : nextId + 1;
    inFlight = ConsoleFraming::frame(inFlightId, queue.takeFirst(), faults.corruptChecksum);
    transmissions = 1;
    ++st.framesOut;
    writeBytes(inFlight);
    resendTimer.start();
}

void ConsoleLink::onResendTimeout()
{
    if (inFlight.isEmpty() || !device)
        return;
    // With three transmissions 300 ms apart, a frame is given up about 900 ms after its first one.
    if (transmissions >= MaxTransmissions) {
        ++st.giveUps;
        const QByteArray payload = inFlight.mid(ConsoleFraming::HeaderSize, inFlight.size() - ConsoleFraming::HeaderSize - 1);
        EMU_DEBUG << "no acknowledgement, frame given up:" << payload.toHex(' ');
        // Cleared before the signal so that a slot calling send() can start a frame at once; the
        // transmitNext() below then finds the place taken and returns.
        inFlight.clear();
        emit gaveUp(payload);
        transmitNext();
        return;
    }
    ++transmissions;
    ++st.resends;
    // The stored frame goes out unchanged, with the same id and checksum, so the repeat can be
    // recognised.
    writeBytes(inFlight);
    resendTimer.start();
}

void ConsoleLink::writeBytes(const QByteArray& bytes)
{
    if (!device || !device->isOpen())
        return;
    if (delayMs > 0) {
        transit.append({lineClock.nsecsElapsed() + qint64(delayMs) * 1000000, true, bytes});
        scheduleTransit();
        return;
    }
    device->write(bytes);
}
