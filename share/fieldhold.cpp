/*
 * Keeps one state per field address, holding the operator's latest value, the open presses, the
 * step timer and the frames still unanswered. A press or step fills that state, reports and
 * acknowledgements from the console clear what it waits for, and expiry or an explicit end brings
 * the views back to the record. The step path writes no record: a step's value lives here until a
 * caller stores it, and only keepUnacknowledged() writes a record. States are never removed, but
 * views may call back in while they are being shown, so addresses are collected first and looked
 * up again afterwards.
 */
#include "fieldhold.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <climits>
#include <cstddef>

#include "alldata.h"

namespace FieldHold {

// A key without width, made by Key::of(), reads as 0, so callers that need a real value must check
// isField() first.
int Key::read() const
{
    if (size == 4)
        return *static_cast<const qint32*>(at);
    if (size == 1)
        return *static_cast<const quint8*>(at);
    return 0;
}

void Key::write(int value) const
{
    // The width picks the cast. A byte field keeps the low 8 bits, so 300 would be stored as 44,
    // and a key without width writes nothing.
    if (size == 4)
        *static_cast<qint32*>(at) = value;
    else if (size == 1)
        *static_cast<quint8*>(at) = quint8(value);
}

namespace {

// The parts of an input's record a stereo link shares: everything but the
// delay, phase, pans, bus assignments, meters, feedback and the link itself.
bool sharedWithPartner(std::size_t offset)
{
    using R = InputChannelData;
    // Half-open ranges over the member order of InputChannelData: moving or inserting a member
    // there changes what a link shares.
    const auto within = [offset](std::size_t from, std::size_t to) { return offset >= from && offset < to; };
    return within(offsetof(R, mute), offsetof(R, delay)) || within(offsetof(R, fxSend), offsetof(R, assignL))
        || within(offsetof(R, param19), offsetof(R, levelL));
}

} // namespace

Key partner(Key field)
{
    const auto* p = static_cast<const char*>(field.address());
    const auto* first = reinterpret_cast<const char*>(&AllData::inputData[0]);
    const auto size = std::ptrdiff_t(sizeof(InputChannelData));
    // The address must lie inside the input table before the division below means anything; fields
    // of other tables have no partner.
    if (!field.isField() || p < first || p >= first + size * AllData::InputCount)
        return Key();
    // The quotient is the channel and the remainder the place in its record. With records of 200
    // bytes, byte 408 of the table is channel 2, offset 8, and the partner's field is at offset 8
    // of its own record.
    const int channel = int((p - first) / size);
    const std::size_t offset = std::size_t((p - first) % size);
    const int other = AllData::linkPartnerOf(channel);
    if (other < 0 || !sharedWithPartner(offset))
        return Key();
    // Every shared field is a qint32.
    auto* q = reinterpret_cast<char*>(&AllData::inputData[other]) + offset;
    return Key(*reinterpret_cast<qint32*>(q));
}

namespace {

// The real time, with one single-shot timer of the application's.
class TimerClock : public Clock
{
public:
    TimerClock() { since.start(); }
    ~TimerClock() override { delete timer; }

    qint64 now() const override { return since.elapsed(); }

    // A wake-up asked and not run; false once its timer went with the application.
    bool pending() const { return timer && timer->isActive(); }

    void wakeAt(qint64 at, std::function<void()> due) override
    {
        if (!timer) {
            // The application owns the timer, while this clock may live until static destruction.
            // The QPointer turns null if the application deletes the timer first, so the
            // destructor never deletes it twice.
            timer = new QTimer(QCoreApplication::instance());
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, timer, [this] {
                // Moved out before it runs, because the callback may ask for the next wake-up and
                // so fill wake again.
                const std::function<void()> run = std::move(wake);
                wake = nullptr;
                if (run)
                    run();
            });
        }
        wake = std::move(due);
        // A time already past fires at once, and a very distant one is cut to what the timer's int
        // can take.
        timer->start(int(qBound<qint64>(0, at - now(), INT_MAX)));
    }

private:
    QElapsedTimer since;
    QPointer<QTimer> timer;
    std::function<void()> wake;
};

} // namespace

} // namespace FieldHold

FieldHolds::FieldHolds(FieldHold::Clock* c)
    : ownClock(c ? nullptr : new FieldHold::TimerClock), clock(c ? c : ownClock.get())
{
}

FieldHolds::~FieldHolds() = default;

FieldHolds& FieldHolds::ofTables()
{
    static FieldHolds holds;
    return holds;
}

FieldHolds::State* FieldHolds::find(Key k)
{
    auto it = states.find(k.address());
    return it == states.end() ? nullptr : &it.value();
}

const FieldHolds::State* FieldHolds::find(Key k) const
{
    auto it = states.find(k.address());
    return it == states.end() ? nullptr : &it.value();
}

// Finds or creates the state. An insertion may move the table's entries, so don't keep a State
// pointer or reference across a call that could add a field.
FieldHolds::State& FieldHolds::at(Key k)
{
    auto it = states.find(k.address());
    if (it == states.end()) {
        it = states.insert(k.address(), State());
        it->key = k;
    }
    return it.value();
}

void FieldHolds::begin(State& s)
{
    // Only a new hold forgets earlier steps. A press within the time of a step keeps stepped set,
    // so its release starts the step time again.
    if (s.held())
        return;
    s.stepped = false;
}

void FieldHolds::stepFor(State& s)
{
    s.timing = true;
    s.until = clock->now() + FieldHold::StepHoldMs;
    wakeAt(s.until);
}

void FieldHolds::wakeAt(qint64 at)
{
    // The application's timer goes with it: a wake-up it never ran is asked again.
    const auto* own = static_cast<const FieldHold::TimerClock*>(ownClock.get());
    // One wake-up serves all fields. With one asked for 1000 and a step that now holds until 1300,
    // nothing new is asked: expire() runs at 1000, finds 300 ms left and asks for 1300.
    if (wakeUp >= 0 && wakeUp <= at && (!own || own->pending()))
        return; // the earlier wake-up asks again for what is left
    wakeUp = at;
    clock->wakeAt(at, [this] {
        // Cleared first, or wakeAt() could take the wake-up now running for one still to come.
        wakeUp = -1;
        expire();
    });
}

// Ends the step holds whose time is over.
void FieldHolds::expire()
{
    const qint64 now = clock->now();
    QVector<const void*> over;
    qint64 next = -1;
    for (auto it = states.begin(); it != states.end(); ++it) {
        State& s = it.value();
        if (!s.timing)
            continue;
        if (s.until <= now) {
            s.timing = false;
            over << it.key();
        } else if (next < 0 || s.until < next) {
            next = s.until;
        }
    }
    // Asked before the views run, since a show may step a field and ask for a wake-up itself.
    if (next >= 0)
        wakeAt(next);
    for (const void* a : over)
        ended(a);
}

// Runs the views' shows of the record once the hold is over.
void FieldHolds::ended(const void* address)
{
    // A field still pressed, or held again by a show that ran before this one, is left alone.
    State* s = find(Key::of(address));
    if (!s || s->held())
        return;
    s->unanswered.clear();
    // An unacknowledged frame outlives the hold, and outgoing() and keepUnacknowledged() still
    // need its value.
    if (s->awaited.isEmpty())
        s->hasValue = false;
    showAll(address, nullptr, true);
}

// Every view of the field but those of by shows what the field shows now.
void FieldHolds::showAll(const void* address, const QObject* by, bool record)
{
    State* s = find(Key::of(address));
    if (!s)
        return;
    // A show may watch or forget views: work on a copy.
    const QVector<Watch> watching = s->watches;
    for (const Watch& w : watching) {
        if (!w.owner || w.ownerKey == by || !w.show)
            continue;
        // The show before may have added a field and moved the states, so the pointer is fetched
        // anew for each view.
        s = find(Key::of(address));
        if (!s)
            return;
        const int v = record || !s->hasValue ? s->key.read() : s->value;
        w.show(v);
    }
}

template <class Pred> void FieldHolds::endWhere(Pred pred, bool withLink)
{
    QVector<const void*> ending;
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (!pred(it.key()))
            continue;
        State& s = it.value();
        // Taken before the counters are reset, so that only fields with something to end refresh
        // their views. With downs at 0, a letGo() that comes later finds nothing to release.
        const bool was = s.held() || s.ahead();
        s.downs = 0;
        s.timing = false;
        if (withLink)
            s.awaited.clear();
        if (was)
            ending << it.key();
    }
    for (const void* a : ending)
        ended(a);
}

void FieldHolds::press(Key field)
{
    if (field.isNull())
        return;
    State& s = at(field);
    // Must run before the hold begins: shown() then keeps returning this value even if a report
    // changes the record under the press.
    if (!s.held() && !s.hasValue && field.isField()) {
        // A still press keeps what the views showed when it began.
        s.value = field.read();
        s.hasValue = true;
    }
    begin(s);
    ++s.downs;
}

void FieldHolds::letGo(Key field)
{
    State* s = field.isNull() ? nullptr : find(field);
    if (!s || s->downs == 0)
        return;
    // Presses nest, so only the last release counts. After a step it starts a full StepHoldMs,
    // leaving time for late echoes.
    if (--s->downs > 0)
        return;
    if (s->stepped) {
        stepFor(*s);
        return;
    }
    // A press that changed nothing holds nothing.
    if (!s->held())
        ended(field.address());
}

void FieldHolds::step(Key field, int value, bool sent, const QObject* by)
{
    if (field.isNull())
        return;
    State& s = at(field);
    begin(s);
    s.value = value;
    s.hasValue = true;
    s.stepped = true;
    if (sent) {
        // Bounded: a console that never echoes must not grow it.
        if (s.unanswered.size() >= 64)
            s.unanswered.remove(0);
        s.unanswered.append(value);
    }
    // The time runs even while the field is pressed; the hold lasts until both the press and the
    // time are over.
    stepFor(s);
    showAll(field.address(), by, false);
}

void FieldHolds::stepLinked(Key field, int value, bool sent, const QObject* by)
{
    step(field, value, sent, by);
    // The partner gets a hold of its own, with its own value and list of echoes to wait for.
    const Key other = FieldHold::partner(field);
    if (!other.isNull())
        step(other, value, sent, by);
}

bool FieldHolds::held(Key field) const
{
    const State* s = field.isNull() ? nullptr : find(field);
    return s && s->held();
}

bool FieldHolds::ahead(Key field) const
{
    const State* s = field.isNull() ? nullptr : find(field);
    return s && s->ahead();
}

int FieldHolds::shown(Key field) const
{
    const State* s = field.isNull() ? nullptr : find(field);
    // Being held decides here, while outgoing() asks for ahead. After a step to 40 whose echo is
    // in, a console report of 30 leaves 40 on the views until the hold ends, but frames already
    // pack 30.
    if (s && s->held() && s->hasValue)
        return s->value;
    return field.read();
}

int FieldHolds::outgoing(Key field) const
{
    const State* s = field.isNull() ? nullptr : find(field);
    if (s && s->ahead() && s->hasValue)
        return s->value;
    return field.read();
}

bool FieldHolds::reported(Key field, int value)
{
    State* s = field.isNull() ? nullptr : find(field);
    if (!s)
        return false;
    // The first match answers that frame and the older ones. With 10, 20, 30 sent, a report of 20
    // leaves 30 waiting; with 10, 20, 10 sent, a report of 10 leaves 20, 10, so the field stays
    // ahead. A value not in the list clears nothing.
    const int i = s->unanswered.indexOf(value);
    if (i >= 0)
        s->unanswered.remove(0, i + 1);
    return s->held();
}

void FieldHolds::linkOpened()
{
    linkIsOpen = true;
}

void FieldHolds::awaitAcknowledgement(Key field, const QByteArray& frame)
{
    if (!linkIsOpen || field.isNull() || frame.isEmpty())
        return;
    State& s = at(field);
    // A newer frame replaces the one awaited, so an acknowledgement of the older no longer counts.
    // The record must already hold the value the frame carries, as it is read from there.
    s.awaited = frame;
    s.value = field.read();
    s.hasValue = true;
}

void FieldHolds::acknowledged(const QByteArray& frame)
{
    for (auto it = states.begin(); it != states.end(); ++it)
        // The frame as built, id and all: the same bytes sent again under
        // another id are another frame, still on the way.
        if (!it->awaited.isEmpty() && it->awaited == frame) {
            it->awaited.clear();
            // While the field is held, shown() still needs the value; ended() drops it later.
            if (!it->held())
                it->hasValue = false;
        }
}

void FieldHolds::keepUnacknowledged()
{
    for (auto it = states.begin(); it != states.end(); ++it)
        if (!it->awaited.isEmpty())
            it->key.write(it->value);
}

void FieldHolds::end(Key field)
{
    if (field.isNull())
        return;
    const void* a = field.address();
    endWhere([a](const void* k) { return k == a; });
}

void FieldHolds::endRecord(const void* begin, int bytes)
{
    const auto* b = static_cast<const char*>(begin);
    // The range is half-open, so the first field of the next record is not touched.
    endWhere([b, bytes](const void* k) {
        const auto* p = static_cast<const char*>(k);
        return p >= b && p < b + bytes;
    });
}

void FieldHolds::stateLoaded()
{
    QVector<const void*> shows;
    for (auto it = states.begin(); it != states.end(); ++it) {
        State& s = it.value();
        if (!s.key.isField())
            continue;
        // Not pressed: the step time ends here, and ended() clears the rest once the loop is done.
        if (s.downs == 0) {
            if (s.held() || s.ahead())
                shows << it.key();
            s.timing = false;
            continue;
        }
        s.timing = false;
        s.unanswered.clear();
        // A release without a further step then ends the hold at once instead of starting the step
        // time.
        s.stepped = false;
        if (s.awaited.isEmpty() && s.key.isField())
            s.value = s.key.read();
        shows << it.key();
    }
    for (const void* a : shows) {
        // Asked again because the shows already run may have changed the hold.
        const State* s = find(Key::of(a));
        if (s && s->held())
            showAll(a, nullptr, false);
        else
            ended(a);
    }
}

void FieldHolds::linkClosed()
{
    // Set before the views run, so a frame one of them builds meanwhile is not awaited.
    linkIsOpen = false;
    endWhere([](const void*) { return true; }, true);
}

void FieldHolds::watch(const QObject* owner, int role, Key field, Show show)
{
    if (!owner)
        return;
    // Removes the view from its former field first, so one view never has two watches. The role
    // must not be negative, since forget() reads that as all roles.
    forget(owner, role);
    if (field.isNull())
        return;
    State& s = at(field);
    // One connection per owner, kept when its views are forgotten, so watching again doesn't
    // connect twice.
    if (!tracked.contains(owner)) {
        tracked.insert(owner);
        connect(owner, &QObject::destroyed, this, [this, owner] {
            forget(owner, -1);
            tracked.remove(owner);
        });
    }
    views[owner].insert(role, field.address());
    Watch w;
    w.owner = const_cast<QObject*>(owner);
    // The plain pointer serves only for comparison. It still matches while the owner is being
    // destroyed, when the QPointer is already null.
    w.ownerKey = owner;
    w.role = role;
    w.show = std::move(show);
    s.watches.append(std::move(w));
}

// Removes only the watches; a press or step time on the field goes on.
void FieldHolds::forget(const QObject* owner, int role)
{
    const QList<int> roles = role < 0 ? views.value(owner).keys() : QList<int>{role};
    for (int r : roles) {
        const void* address = views[owner].take(r);
        if (State* s = address ? find(Key::of(address)) : nullptr) {
            QVector<Watch>& ws = s->watches;
            // Backwards, so a removal doesn't shift entries not yet visited.
            for (int i = ws.size() - 1; i >= 0; --i)
                if (ws[i].ownerKey == owner && ws[i].role == r)
                    ws.remove(i);
        }
    }
    // Drops the owner's entry once empty, including one that the lookup above has just created for
    // an unknown owner.
    if (views.value(owner).isEmpty())
        views.remove(owner);
}

namespace FieldHold {

namespace {
FieldHolds& tables() { return FieldHolds::ofTables(); }
} // namespace

void press(Key field) { tables().press(field); }
void letGo(Key field) { tables().letGo(field); }
void step(Key field, int value, bool sent, const QObject* by) { tables().step(field, value, sent, by); }
void stepLinked(Key field, int value, bool sent, const QObject* by) { tables().stepLinked(field, value, sent, by); }
bool held(Key field) { return tables().held(field); }
bool ahead(Key field) { return tables().ahead(field); }
int shown(Key field) { return tables().shown(field); }
int outgoing(Key field) { return tables().outgoing(field); }
bool reported(Key field, int value) { return tables().reported(field, value); }
bool reported(Key field) { return tables().reported(field); }
void awaitAcknowledgement(Key field, const QByteArray& frame) { tables().awaitAcknowledgement(field, frame); }
void acknowledged(const QByteArray& frame) { tables().acknowledged(frame); }
void keepUnacknowledged() { tables().keepUnacknowledged(); }
void end(Key field) { tables().end(field); }
void endRecord(const void* begin, int bytes) { tables().endRecord(begin, bytes); }
void linkClosed() { tables().linkClosed(); }
void linkOpened() { tables().linkOpened(); }
void stateLoaded() { tables().stateLoaded(); }
void watch(const QObject* owner, int role, Key field, Show show) { tables().watch(owner, role, field, std::move(show)); }
void forget(const QObject* owner, int role) { tables().forget(owner, role); }
void forgetAll(const QObject* owner) { tables().forgetAll(owner); }

} // namespace FieldHold
