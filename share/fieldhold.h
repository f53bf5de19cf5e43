#ifndef FIELDHOLD_H
#define FIELDHOLD_H

// The operator's hold on a record field. The record always takes what the
// console reports; while the operator holds a field (pressed, dragged, typed
// in, or stepped within StepHoldMs), whatever shows it shows the operator's
// latest value, and frames that carry it carry that value while it is ahead of
// the record (its echo not in yet, or, for a field the console never echoes,
// its frame not acknowledged yet). Once the hold ends, every view of the field
// shows the record. One field is one hold, whichever control works it.

#include <QByteArray>
#include <QObject>
#include <QtGlobal>

#include <functional>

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

bool held(Key field);
// Held, and its latest frame not answered yet.
bool ahead(Key field);
// A number for the current hold, 0 when not held; a new hold a new number.
int holdNumber(Key field);
// What views of field show: the operator's latest value while held, else the record.
int shown(Key field);
// What a frame packs for field: the operator's value while ahead, else the record.
int outgoing(Key field);
template <class T> int outgoing(const T& field) { return outgoing(Key(const_cast<T&>(field))); }

// The console reported value for field (the record holds it now): the echo
// of that frame (and of every older one) is in. Where the record takes the
// console's messages calls it; views do not. Returns held().
bool reported(Key field, int value);
bool reported(Key field);

// Frames of a code the console takes without echo: field, as the frame
// carries it, stays ahead until frame (as built) is acknowledged. keepUnacknowledged() puts the operator's
// value back into every such field a console report just overwrote.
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
// A whole state loaded: every operator value and wait for echoes goes and the
// views show the record; a view still pressed stays held and steps on from it.
void stateLoaded();
template <class Record> void endRecord(const Record& r) { endRecord(&r, int(sizeof(Record))); }

// Views of a field. A view (owner, role) watches one field at a time: shown
// runs with the value to show whenever another view steps the field and once
// its hold ends (with the record). watch() of the same view with another
// field moves it there; forget() ends it (also when owner is destroyed).
using Show = std::function<void(int value)>;
void watch(const QObject* owner, int role, Key field, Show show);
void forget(const QObject* owner, int role);
void forgetAll(const QObject* owner);
// The field a view watches, or a null key.
Key watched(const QObject* owner, int role);

} // namespace FieldHold

#endif // FIELDHOLD_H
