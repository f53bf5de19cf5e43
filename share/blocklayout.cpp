/*
 * Ties each block message (EQ band, gate, compressor) to the record fields that hold its values.
 * The kinds table drives it: ofCode() and ofType() find a row, and parse() uses the row's widths
 * to check and cut the payload and its function to find the channel's fields. An empty field list
 * means that the channel has no such block, and parse() refuses on it.
 */
#include "blocklayout.h"

#include "alldata.h"
#include "echoes.h"
#include "protocol.h"

namespace BlockLayout {

namespace {

using Key = FieldHold::Key;

template <class Record> Record* record(int channel) { return AllData::recordOf<Record>(channel); }

QVector<Key> compressor(int channel, int)
{
    if (auto* r = record<InputChannelData>(channel))
        return {r->compThreshold, r->compRatio, r->compAttack, r->compRelease};
    if (auto* r = record<OutputChannelData>(channel))
        return {r->compThreshold, r->compRatio, r->compAttack, r->compRelease};
    return {};
}

QVector<Key> gate(int channel, int)
{
    if (auto* r = record<InputChannelData>(channel))
        return {r->gateThreshold, r->gateAttack, r->gateHold, r->gateRelease};
    return {};
}

// Inputs and engines have 5 bands, outputs 15, feedback units 6.
QVector<Key> band(int channel, int b)
{
    // The limits below test only the upper end, so without this a negative band from a caller
    // would index before the arrays.
    if (b < 0)
        return {};
    if (auto* r = record<InputChannelData>(channel); r && b < 5)
        return {r->eqGain[b], r->eqQ[b], r->eqFreq[b]};
    if (auto* r = record<FxChannelData>(channel); r && b < 5)
        return {r->eqGain[b], r->eqQ[b], r->eqFreq[b]};
    if (auto* r = record<OutputChannelData>(channel); r && b < 15)
        return {r->eqGain[b], r->eqQ[b], r->eqFreq[b]};
    if (auto* r = record<FeedbackUnitData>(channel); r && b < 6)
        return {r->gain[b], r->q[b], r->freq[b]};
    return {};
}

// The widths follow the order in which the row's function lists its fields. An EQ band's third
// value, the frequency, takes two bytes; its fourth width lies beyond count and is not read.
const Kind kinds[] = {
    {int(DeviceCommand::EqBand), 4, true, 3, {1, 1, 2, 0}, band},
    {int(DeviceCommand::Gate), 6, false, 4, {1, 1, 1, 1}, gate},
    {int(DeviceCommand::Compressor), 8, false, 4, {1, 1, 1, 1}, compressor},
};

using echoes::be16;
using echoes::byteAt;

} // namespace

const Kind* ofCode(int code)
{
    for (const Kind& k : kinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

const Kind* ofType(int type)
{
    for (const Kind& k : kinds)
        if (k.type == type)
            return &k;
    return nullptr;
}

bool parse(const QByteArray& p, Block* block)
{
    const Kind* kind = ofCode(byteAt(p, 0));
    if (!kind)
        return false;
    int at = kind->banded ? 3 : 2;
    // An EQ band needs 3 + 1 + 1 + 2 = 7 bytes, a gate or compressor 2 + 4 = 6. Bytes beyond that
    // are ignored.
    int size = at;
    for (int i = 0; i < kind->count; ++i)
        size += kind->widths[i];
    if (p.size() < size)
        return false;
    // Filled apart, so that a refused payload leaves the caller's block as it was.
    Block b;
    b.kind = kind;
    b.channel = byteAt(p, 1);
    b.band = kind->banded ? byteAt(p, 2) : 0;
    b.fields = kind->fields(b.channel, b.band);
    if (b.fields.isEmpty())
        return false;
    for (int i = 0; i < kind->count; ++i) {
        b.values << (kind->widths[i] == 2 ? be16(p, at) : byteAt(p, at));
        at += kind->widths[i];
    }
    *block = b;
    return true;
}

QVector<int> recordValues(const QVector<FieldHold::Key>& fields)
{
    QVector<int> out;
    for (const Key& k : fields)
        out << k.read();
    return out;
}

} // namespace BlockLayout
