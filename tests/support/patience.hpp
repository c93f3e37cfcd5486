#pragma once

#include <chrono>

namespace support {

// How long a test waits for a sign by default. A sign that comes at all
// comes within a few seconds on an idle machine, but a cold start of the
// engine on a machine busy with other builds and tests has taken over 30 s;
// only a failing test waits this long.
inline constexpr std::chrono::seconds kPatience{60};

}  // namespace support
