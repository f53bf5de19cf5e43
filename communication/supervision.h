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

} // namespace supervision

#endif // SUPERVISION_H
