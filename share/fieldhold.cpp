#include "fieldhold.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <cstddef>

#include "alldata.h"
#include "protocol.h"

namespace FieldHold {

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
    if (!field.isField() || p < first || p >= first + size * AllData::InputCount)
        return Key();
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
    QTimer* timer = nullptr;
    int value = 0;
    bool hasValue = false;
    int number = 0;
    bool stepped = false; // in this hold
    QVector<int> unanswered;
    QByteArray awaited; // a frame of a code without echo, not acknowledged yet
    QVector<Watch> watches;

    bool held() const { return downs > 0 || (timer && timer->isActive()); }
    bool ahead() const { return !awaited.isEmpty() || (held() && !unanswered.isEmpty()); }
};

class Registry : public QObject
{
public:
    static Registry& get()
    {
        static Registry* r = new Registry;
        return *r;
    }

    State* find(Key k)
    {
        auto it = states.find(k.address());
        return it == states.end() ? nullptr : &it.value();
    }

    State& at(Key k)
    {
        auto it = states.find(k.address());
        if (it == states.end()) {
            it = states.insert(k.address(), State());
            it->key = k;
        }
        return it.value();
    }

    void begin(State& s)
    {
        if (s.held())
            return;
        ++s.number;
        s.stepped = false;
    }

    void stepFor(State& s)
    {
        if (!s.timer) {
            s.timer = new QTimer(this);
            s.timer->setSingleShot(true);
            const void* address = s.key.address();
            connect(s.timer, &QTimer::timeout, this, [this, address] { ended(address); });
        }
        s.timer->start(StepHoldMs);
    }

    // Runs the views' shows of the record once the hold is over.
    void ended(const void* address)
    {
        State* s = find(Key::of(address));
        if (!s || s->held())
            return;
        s->unanswered.clear();
        if (s->awaited.isEmpty())
            s->hasValue = false;
        showAll(address, nullptr, true);
    }

    // Every view of the field but those of by shows what the field shows now.
    void showAll(const void* address, const QObject* by, bool record)
    {
        State* s = find(Key::of(address));
        if (!s)
            return;
        // A show may watch or forget views: work on a copy.
        const QVector<Watch> views = s->watches;
        for (const Watch& w : views) {
            if (!w.owner || w.ownerKey == by || !w.show)
                continue;
            s = find(Key::of(address));
            if (!s)
                return;
            const int v = record || !s->hasValue ? s->key.read() : s->value;
            w.show(v);
        }
    }

    void forgetView(const QObject* owner, int role)
    {
        const QList<int> roles = role < 0 ? views.value(owner).keys() : QList<int>{role};
        for (int r : roles) {
            const void* address = views[owner].take(r);
            if (State* s = address ? find(Key::of(address)) : nullptr) {
                QVector<Watch>& ws = s->watches;
                for (int i = ws.size() - 1; i >= 0; --i)
                    if (ws[i].ownerKey == owner && ws[i].role == r)
                        ws.remove(i);
            }
        }
        if (views.value(owner).isEmpty())
            views.remove(owner);
    }

    void restartAll()
    {
        QVector<const void*> shows;
        for (auto it = states.begin(); it != states.end(); ++it) {
            State& s = it.value();
            if (s.downs == 0) {
                if (s.held() || s.ahead())
                    shows << it.key();
                if (s.timer)
                    s.timer->stop();
                continue;
            }
            if (s.timer)
                s.timer->stop();
            s.unanswered.clear();
            s.stepped = false;
            if (s.awaited.isEmpty() && s.key.isField())
                s.value = s.key.read();
            shows << it.key();
        }
        for (const void* a : shows) {
            const State* s = find(Key::of(a));
            if (s && s->held())
                showAll(a, nullptr, false);
            else
                ended(a);
        }
    }

    template <class Pred> void endWhere(Pred pred, bool withLink = false)
    {
        QVector<const void*> ending;
        for (auto it = states.begin(); it != states.end(); ++it) {
            if (!pred(it.key()))
                continue;
            State& s = it.value();
            const bool was = s.held() || s.ahead();
            s.downs = 0;
            if (s.timer)
                s.timer->stop();
            if (withLink)
                s.awaited.clear();
            if (was)
                ending << it.key();
        }
        for (const void* a : ending)
            ended(a);
    }

    QHash<const void*, State> states;
    // The field each view (owner, role) watches.
    QHash<const QObject*, QHash<int, const void*>> views;
    QSet<const QObject*> tracked;
};

Registry& reg() { return Registry::get(); }

} // namespace

void press(Key field)
{
    if (field.isNull())
        return;
    State& s = reg().at(field);
    if (!s.held() && !s.hasValue && field.isField()) {
        // A still press keeps what the views showed when it began.
        s.value = field.read();
        s.hasValue = true;
    }
    reg().begin(s);
    ++s.downs;
}

void letGo(Key field)
{
    State* s = field.isNull() ? nullptr : reg().find(field);
    if (!s || s->downs == 0)
        return;
    if (--s->downs > 0)
        return;
    if (s->stepped) {
        reg().stepFor(*s);
        return;
    }
    // A press that changed nothing holds nothing.
    if (!s->held())
        reg().ended(field.address());
}

void step(Key field, int value, bool sent, const QObject* by)
{
    if (field.isNull())
        return;
    State& s = reg().at(field);
    reg().begin(s);
    s.value = value;
    s.hasValue = true;
    s.stepped = true;
    if (sent) {
        // Bounded: a console that never echoes must not grow it.
        if (s.unanswered.size() >= 64)
            s.unanswered.remove(0);
        s.unanswered.append(value);
    }
    reg().stepFor(s);
    reg().showAll(field.address(), by, false);
}

void stepLinked(Key field, int value, bool sent, const QObject* by)
{
    step(field, value, sent, by);
    const Key other = partner(field);
    if (!other.isNull())
        step(other, value, sent, by);
}

bool held(Key field)
{
    const State* s = field.isNull() ? nullptr : reg().find(field);
    return s && s->held();
}

bool ahead(Key field)
{
    const State* s = field.isNull() ? nullptr : reg().find(field);
    return s && s->ahead();
}

int holdNumber(Key field)
{
    const State* s = field.isNull() ? nullptr : reg().find(field);
    return s && s->held() ? s->number : 0;
}

int shown(Key field)
{
    const State* s = field.isNull() ? nullptr : reg().find(field);
    if (s && s->held() && s->hasValue)
        return s->value;
    return field.read();
}

int outgoing(Key field)
{
    const State* s = field.isNull() ? nullptr : reg().find(field);
    if (s && s->ahead() && s->hasValue)
        return s->value;
    return field.read();
}

bool reported(Key field, int value)
{
    State* s = field.isNull() ? nullptr : reg().find(field);
    if (!s)
        return false;
    const int at = s->unanswered.indexOf(value);
    if (at >= 0)
        s->unanswered.remove(0, at + 1);
    return s->held();
}

bool reported(Key field)
{
    return reported(field, field.read());
}

namespace {
// Frames go to the console: only then can an acknowledgement come.
bool linkIsOpen = false;
} // namespace

void linkOpened()
{
    linkIsOpen = true;
}

void awaitAcknowledgement(Key field, const QByteArray& frame)
{
    if (!linkIsOpen || field.isNull() || frame.isEmpty())
        return;
    State& s = reg().at(field);
    s.awaited = frame;
    s.value = field.read();
    s.hasValue = true;
}

namespace {

// The same frame, whatever id the link gave it.
bool sameFrame(const QByteArray& a, const QByteArray& b)
{
    constexpr int IdAt = Wire::IdOffset;
    if (a.size() != b.size() || a.size() <= IdAt)
        return a == b;
    return a.left(IdAt) == b.left(IdAt) && a.mid(IdAt + 1) == b.mid(IdAt + 1);
}

} // namespace

void acknowledged(const QByteArray& frame)
{
    for (auto it = reg().states.begin(); it != reg().states.end(); ++it)
        if (!it->awaited.isEmpty() && sameFrame(it->awaited, frame)) {
            it->awaited.clear();
            if (!it->held())
                it->hasValue = false;
        }
}

void keepUnacknowledged()
{
    for (auto it = reg().states.begin(); it != reg().states.end(); ++it)
        if (!it->awaited.isEmpty())
            it->key.write(it->value);
}

void end(Key field)
{
    if (field.isNull())
        return;
    const void* a = field.address();
    reg().endWhere([a](const void* k) { return k == a; });
}

void endRecord(const void* begin, int bytes)
{
    const auto* b = static_cast<const char*>(begin);
    reg().endWhere([b, bytes](const void* k) {
        const auto* p = static_cast<const char*>(k);
        return p >= b && p < b + bytes;
    });
}

void stateLoaded()
{
    reg().restartAll();
}

void linkClosed()
{
    linkIsOpen = false;
    reg().endWhere([](const void*) { return true; }, true);
}

void watch(const QObject* owner, int role, Key field, Show show)
{
    if (!owner)
        return;
    reg().forgetView(owner, role);
    if (field.isNull())
        return;
    State& s = reg().at(field);
    if (!reg().tracked.contains(owner)) {
        reg().tracked.insert(owner);
        QObject::connect(owner, &QObject::destroyed, &reg(), [owner] {
            reg().forgetView(owner, -1);
            reg().tracked.remove(owner);
        });
    }
    reg().views[owner].insert(role, field.address());
    Watch w;
    w.owner = const_cast<QObject*>(owner);
    w.ownerKey = owner;
    w.role = role;
    w.show = std::move(show);
    s.watches.append(std::move(w));
}

void forget(const QObject* owner, int role)
{
    reg().forgetView(owner, role);
}

void forgetAll(const QObject* owner)
{
    reg().forgetView(owner, -1);
}

Key watched(const QObject* owner, int role)
{
    const void* address = reg().views.value(owner).value(role);
    const State* s = address ? reg().find(Key::of(address)) : nullptr;
    return s ? s->key : Key();
}

} // namespace FieldHold
