#ifndef BENCHRIG_H
#define BENCHRIG_H

// What the benchmarks that drive the real window against the emulator share.

namespace e2e {
class Rig;
}

namespace bench {

// Unmutes every strip from the overview, as an operator at a live console
// would: the emulator reports no level on a muted effect or output strip, the
// main one included, and its factory state mutes them all. Returns how many
// were unmuted; says so when not every unmute was acknowledged.
int unmuteAll(e2e::Rig& rig);

} // namespace bench

#endif // BENCHRIG_H
