#ifndef ECHOES_H
#define ECHOES_H

// Console messages that only write the parameter tables: the parameter echoes
// and the data blocks of levels, EQ, sends and effects. Each takes the payload
// as it came; a payload it drops writes nothing.

#include <QByteArray>

#include <functional>
#include <optional>

struct FxChannelData;

namespace echoes {

// What a stored message changed, as setSynchronized_sign announces it.
struct Change
{
    int code;
    int channel;
    int index;
};

// Byte i of a payload, 0 past its end; the big-endian 16-bit value at i.
int byteAt(const QByteArray& p, int i);
int be16(const QByteArray& p, int i);

// A parameter echo (codes 1 to 58 and 249): stored when every byte names a
// field of its record; nothing for any other payload.
std::optional<Change> parameterEcho(const QByteArray& payload);
// A data block of fader levels, EQ, effect sends or AUX sends; nothing for
// any other block.
std::optional<Change> dataBlock(const QByteArray& payload);
// Stores an engine's effect section: engine 0 or 1 (FX1, FX2), the section's bytes.
using SectionStore = std::function<void(int engine, const QByteArray& section)>;
// An effect data block (section or single block of an engine): true when stored.
// A whole section goes to store, or without one into the engine's record.
bool fxDataBlock(const QByteArray& payload, const SectionStore& store = {});
// The effect section of an engine: preset number, the five block types, then
// the five blocks; bytes past the end read as 0.
void parseFxBlock(FxChannelData& engine, const QByteArray& section);

} // namespace echoes

#endif // ECHOES_H
