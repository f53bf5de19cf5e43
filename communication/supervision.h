#ifndef SUPERVISION_H
#define SUPERVISION_H

// The program's own supervision intervals (how long a connect step may take
// before the program gives up). A sanitizer build runs several times slower, so
// there they are multiplied by the build's time factor, ORVEK_SUPERVISION_FACTOR
// (set by CMake); every other build keeps the real values.

#ifndef ORVEK_SUPERVISION_FACTOR
#define ORVEK_SUPERVISION_FACTOR 1
#endif

namespace supervision {

constexpr int factor = ORVEK_SUPERVISION_FACTOR;
static_assert(factor >= 1, "the supervision factor only lengthens intervals");

// An interval of ms milliseconds on a machine at full speed.
constexpr int ms(int realMs)
{
    return realMs * factor;
}

// Watchdog intervals of the connect steps, each waiting for one answer.
constexpr int identifyMs = ms(6000);  // the identity answer
constexpr int requestMs = ms(3500);   // the link status after the connect request
constexpr int dumpMs = ms(6000);      // the end of the dump, or a recalled or uploaded state
constexpr int dspDumpMs = ms(8000);   // the end of the dump once the DSP reported
// A request acknowledged only after its answer came: how long an answer to a
// resent copy may still follow.
constexpr int lateAnswerMs = ms(2000);
// Heartbeat period while connected.
constexpr int heartbeatMs = 3000;

} // namespace supervision

#endif // SUPERVISION_H
