// The object pool's checker (the pool itself is declared with the live-object
// registry in platform/rtl/object.h and made of a TSizeClassPool).
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/shared_symbols.h"

namespace LiveObjects {
// Checks the object pool: its free lists and count (TSizeClassPool::Check),
// and that the objects marked live are exactly the ones handed out and not
// free, each marked at its start. One line for each broken rule; none when the
// pool is sound. Run it while no pooled object is being made or ended.
VELKO_SHARED std::vector<std::string> CheckPool();
}  // namespace LiveObjects
