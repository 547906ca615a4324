/*
 * Turns a pause of Timing.h into milliseconds at the run's time scale.
 */
#include "runtime/Timing.h"

#include "runtime/Environment.h"

#include <cmath>

namespace etb {

int scaled(int ms) {
    const double v = std::round(ms * Environment::get().timeScale);
    return v < 0 ? 0 : (v > 2.0e9 ? 2000000000 : int(v));
}

} // namespace etb
