#ifndef CONSOLEFIELDS_H
#define CONSOLEFIELDS_H

// The console's parameter codes mapped onto the fields of its state, and the
// small helpers the model's files share.

#include "consolecodes.h"
#include "consolestate.h"

#include <QByteArray>
#include <QVector>

#include <initializer_list>

namespace consolefields {

template <class E> constexpr int wire(E e) { return int(e); }

using State = ConsoleState;
constexpr int On = State::On;
constexpr int NoPartner = State::NoPartner;
constexpr int AllMembers = 100; // DCA member byte that clears the group

inline bool isInput(int ch) { return ch >= 0 && ch < State::FirstFx; }
inline bool isFx(int ch) { return ch == State::FirstFx || ch == State::FirstFx + 1; }
inline bool isOutput(int ch) { return ch >= State::FirstOutput && ch <= State::MainChannel; }
inline bool isAux(int ch) { return ch >= State::FirstOutput && ch < State::MainChannel; }
inline bool isUnit(int ch) { return ch == State::FirstUnit || ch == State::FirstUnit + 1; }
inline bool isDca(int ch) { return ch >= State::FirstGroup && ch < State::FirstGroup + State::Groups; }

inline QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v & 0xff));
    return b;
}

// One stored value of a parameter: a 32-bit field (one byte on the wire, or two
// for a frequency) or a byte field.
struct Field
{
    qint32* i = nullptr;
    quint8* b = nullptr;
    bool wide = false;
    int width() const { return wide ? 2 : 1; }
    int get() const { return i ? *i : *b; }
    void set(int v) const
    {
        if (i)
            *i = v;
        else
            *b = quint8(v);
    }
};
inline Field field(qint32& v, bool wide = false) { Field f; f.i = &v; f.wide = wide; return f; }
inline Field field(quint8& v) { Field f; f.b = &v; return f; }

// Index bytes between the channel and the values.
int indexBytes(int code);

// Value bytes after the index bytes.
int valueBytes(int code);

// Codes the console echoes (both directions).
bool isEchoed(int code);

// Parameters a stereo-linked input shares with its partner.
bool isShared(int code);

// The stored fields of parameter code for channel ch with index bytes i0, i1,
// in wire order; false when the channel has no such parameter.
bool fieldsOf(State& s, int code, int ch, int i0, int i1, QVector<Field>* f);

} // namespace consolefields

#endif // CONSOLEFIELDS_H
