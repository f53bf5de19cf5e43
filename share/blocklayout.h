#ifndef BLOCKLAYOUT_H
#define BLOCKLAYOUT_H

// The blocks that go out and come back as one message of all their values
// (compressor, gate, EQ band): one row per kind with its code, the builder's
// type, whether a band byte follows the channel, the width of each value, and
// the record fields of a channel that hold them. The frame builder, the echo
// store and the block frames read it; a new kind of block is one row.

#include "fieldhold.h"

#include <QByteArray>
#include <QVector>

namespace BlockLayout {

constexpr int MaxValues = 4;

struct Kind
{
    int code;   // the message's first byte
    int type;   // AllData::buildCommand's type
    bool banded; // a band byte follows the channel
    int count;  // values after the channel (and band)
    int widths[MaxValues]; // bytes of each value; 2: 16-bit big-endian
    // The record fields of channel (and band), in value order; empty when the
    // channel has no such block.
    QVector<FieldHold::Key> (*fields)(int channel, int band);
};

// The kind of a message code or of a builder type; null for any other.
const Kind* ofCode(int code);
const Kind* ofType(int type);

// A block a payload names.
struct Block
{
    const Kind* kind = nullptr;
    int channel = 0;
    int band = 0; // 0 for a kind without band
    QVector<FieldHold::Key> fields;
    QVector<int> values;
};

// The block of a payload (code, channel, band, values); false when the code
// is no block's, the payload is short or the channel has no such block.
bool parse(const QByteArray& payload, Block* block);

// The record's values of a channel's block, as fields() lists them.
QVector<int> recordValues(const QVector<FieldHold::Key>& fields);

// The payload of a channel's block: value i from value(field i); empty when the
// channel has no such block.
template <class Value> QByteArray payloadOf(const Kind& kind, int channel, int band, Value value)
{
    const QVector<FieldHold::Key> fields = kind.fields(channel, band);
    if (fields.isEmpty())
        return QByteArray();
    QByteArray p;
    p.append(char(kind.code)).append(char(channel));
    if (kind.banded)
        p.append(char(band));
    for (int i = 0; i < kind.count; ++i) {
        const int v = value(fields.at(i));
        if (kind.widths[i] == 2)
            p.append(char((v >> 8) & 0xFF));
        p.append(char(v & 0xFF));
    }
    return p;
}

} // namespace BlockLayout

#endif // BLOCKLAYOUT_H
