#ifndef FIELDHOLD_H
#define FIELDHOLD_H

// The operator's hold on a record field. While the operator holds a field
// (pressed, dragged, typed in, or stepped within StepHoldMs), whatever shows
// it shows the operator's latest value, and frames that carry it carry that
// value while it is ahead of the record (its echo not in yet). Once the hold
// ends, every view of the field shows the record. One field is one hold,
// whichever control works it.
//
// The record takes what the console reports, with one exception: for the
// codes the console never echoes (AUX pan, effect block type) the field stays
// ahead until its frame is acknowledged, and a console block or state that
// overwrote it meanwhile gets the operator's value put back into the record
// (keepUnacknowledged), since the console built it before it had the frame.
//
// FieldHolds keeps the holds; FieldHolds::ofTables() is the instance of the
// parameter tables, which the free functions of namespace FieldHold use.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace FieldHold {

// Long enough for the echoes of the operator's own frames to come back on a
// slow link, short enough that a change made on the console shows soon after
// the operator stops.
constexpr int StepHoldMs = 1000;

// A field of the tables: its address and width (4 for qint32, 1 for a byte;
// 0 for a hold that is no field, such as a control's own).
class Key
{
public:
    Key() = default;
    Key(qint32& field) : at(&field), size(4) {}
    Key(quint8& field) : at(&field), size(1) {}
    static Key of(const void* owner) { Key k; k.at = const_cast<void*>(owner); return k; }
    bool isNull() const { return !at; }
    bool isField() const { return at && size > 0; }
    int read() const;
    void write(int value) const;
    const void* address() const { return at; }
    bool operator==(const Key& o) const { return at == o.at; }
    bool operator!=(const Key& o) const { return at != o.at; }

private:
    void* at = nullptr;
    int size = 0;
};

// The same field of the stereo-link partner's record (a mono input linked to
// another), or a null key.
Key partner(Key field);

// The time of the holds, in milliseconds, with one wake-up at a time.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 now() const = 0;
    // Runs due once now() has reached at; replaces the wake-up asked before.
    virtual void wakeAt(qint64 at, std::function<void()> due) = 0;
};

using Show = std::function<void(int value)>;

} // namespace FieldHold

class FieldHolds : public QObject
{
public:
    using Key = FieldHold::Key;
    using Show = FieldHold::Show;

    // clock: the time of the holds, kept by the caller and outliving this;
    // null for the real time.
    explicit FieldHolds(FieldHold::Clock* clock = nullptr);
    ~FieldHolds() override;

    // The holds of the parameter tables.
    static FieldHolds& ofTables();

    // The operator pressed, dragged or began typing in a view of field: held
    // until let go (each press needs its letGo).
    void press(Key field);
    void letGo(Key field);
    // A step of the operator that gave field value (in the record's units);
    // sent: a frame carries it, so the field is ahead until its echo is in.
    // Views of the field other than the one stepped show the value.
    void step(Key field, int value, bool sent = true, const QObject* by = nullptr);
    // step() of field and of its partner's field.
    void stepLinked(Key field, int value, bool sent = true, const QObject* by = nullptr);

    bool held(Key field) const;
    // Held, and its latest frame not answered yet.
    bool ahead(Key field) const;
    // What views of field show: the operator's latest value while held, else the record.
    int shown(Key field) const;
    // What a frame packs for field: the operator's value while ahead, else the record.
    int outgoing(Key field) const;

    // The console reported value for field (the record holds it now): the echo
    // of that frame (and of every older one) is in. Where the record takes the
    // console's messages calls it; views do not. Returns held().
    bool reported(Key field, int value);
    bool reported(Key field) { return reported(field, field.read()); }

    // A frame of a code the console takes without echo: field, as the frame
    // carries it, stays ahead until that frame, as built, is acknowledged (a
    // frame of the same bytes with another id is another frame).
    // keepUnacknowledged() puts the operator's value back into every such field
    // a console block or state just overwrote.
    void awaitAcknowledgement(Key field, const QByteArray& frame);
    void acknowledged(const QByteArray& frame);
    void keepUnacknowledged();

    // Ends holds: one field, or the fields of one record (begin, bytes). What
    // waits for the end runs. A wait for an acknowledgement ends only with the
    // link (linkClosed) or the acknowledgement.
    void end(Key field);
    void endRecord(const void* begin, int bytes);
    void linkClosed();
    // The link is open: frames from now on reach the console and are acknowledged.
    void linkOpened();
    bool linkOpen() const { return linkIsOpen; }
    // A whole state loaded: every operator value and wait for echoes goes and the
    // views show the record; a view still pressed stays held and steps on from it.
    // A hold that is no field (a control's own) is no part of the state: it goes on.
    void stateLoaded();

    // Views of a field. A view (owner, role) watches one field at a time: show
    // runs with the value to show whenever another view steps the field and once
    // its hold ends (with the record). watch() of the same view with another
    // field moves it there; forget() ends it (also when owner is destroyed).
    void watch(const QObject* owner, int role, Key field, Show show);
    void forget(const QObject* owner, int role);
    void forgetAll(const QObject* owner) { forget(owner, -1); }

private:
    struct Watch
    {
        QPointer<QObject> owner;
        const QObject* ownerKey = nullptr;
        int role = 0;
        Show show;
    };

    struct State
    {
        Key key;
        int downs = 0;
        bool timing = false; // stepped, and StepHoldMs not over yet
        qint64 until = 0;
        int value = 0;
        bool hasValue = false;
        bool stepped = false; // in this hold
        QVector<int> unanswered;
        QByteArray awaited; // a frame of a code without echo, not acknowledged yet
        QVector<Watch> watches;

        bool held() const { return downs > 0 || timing; }
        bool ahead() const { return !awaited.isEmpty() || (held() && !unanswered.isEmpty()); }
    };

    State* find(Key k);
    const State* find(Key k) const;
    State& at(Key k);
    void begin(State& s);
    void stepFor(State& s);
    void wakeAt(qint64 at);
    void expire();
    void ended(const void* address);
    void showAll(const void* address, const QObject* by, bool record);
    template <class Pred> void endWhere(Pred pred, bool withLink = false);

    std::unique_ptr<FieldHold::Clock> ownClock;
    FieldHold::Clock* clock;
    qint64 wakeUp = -1; // the wake-up asked of the clock, -1 none
    // Frames go to the console: only then can an acknowledgement come.
    bool linkIsOpen = false;
    QHash<const void*, State> states;
    // The field each view (owner, role) watches.
    QHash<const QObject*, QHash<int, const void*>> views;
    QSet<const QObject*> tracked;
};

// The holds of the parameter tables: each forwards to FieldHolds::ofTables().
namespace FieldHold {

void press(Key field);
void letGo(Key field);
void step(Key field, int value, bool sent = true, const QObject* by = nullptr);
void stepLinked(Key field, int value, bool sent = true, const QObject* by = nullptr);
bool held(Key field);
bool ahead(Key field);
int shown(Key field);
int outgoing(Key field);
template <class T> int outgoing(const T& field) { return outgoing(Key(const_cast<T&>(field))); }
bool reported(Key field, int value);
bool reported(Key field);
void awaitAcknowledgement(Key field, const QByteArray& frame);
void acknowledged(const QByteArray& frame);
void keepUnacknowledged();
void end(Key field);
void endRecord(const void* begin, int bytes);
template <class Record> void endRecord(const Record& r) { endRecord(&r, int(sizeof(Record))); }
void linkClosed();
void linkOpened();
void stateLoaded();
void watch(const QObject* owner, int role, Key field, Show show);
void forget(const QObject* owner, int role);
void forgetAll(const QObject* owner);

} // namespace FieldHold

#endif // FIELDHOLD_H
