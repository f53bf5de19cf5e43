#ifndef TESTTIME_H
#define TESTTIME_H

// Wait ceilings and quiet periods of the tests. A ceiling only bounds how long a wait for an event
// may take before the test gives up; it is multiplied by the suite's time factor
// (the CMake cache variable ORVEK_TIME_FACTOR, higher in sanitizer builds), which
// CTest also passes in the environment, where a run by hand can raise it.

#include <QtGlobal>

#ifndef ORVEK_TIME_FACTOR
#define ORVEK_TIME_FACTOR 1
#endif

namespace testtime {

inline int factor()
{
    bool ok = false;
    const int f = qEnvironmentVariableIntValue("ORVEK_TIME_FACTOR", &ok);
    return ok && f > 0 ? f : ORVEK_TIME_FACTOR;
}

// A ceiling of ms milliseconds on a quiet machine, scaled.
inline int ceiling(int ms)
{
    return ms * factor();
}

// A quiet period: the fixed time a test watches to prove that nothing more
// arrives (no resend, no further frame, nothing written). Unlike a ceiling it
// is always waited out in full; it is scaled the same way, so that on a slow
// build what would come late still comes within it.
inline int quiet(int ms)
{
    return ms * factor();
}

// A pause of 100 ms or more between two steps of a test, as a slow line or a
// hand makes them (chunks read on different ticks, a click some time after a
// step); scaled the same way, so that on a slow build the steps stay as far
// apart as the test means them to be.
inline int pace(int ms)
{
    return ms * factor();
}

} // namespace testtime

#endif // TESTTIME_H
