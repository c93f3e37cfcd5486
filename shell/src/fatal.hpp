#pragma once

#include <string_view>

namespace shell {

// Writes one diagnostic line and ends the process at once, abnormally.
[[noreturn]] void fatal(std::string_view what);

// Runs `body` inside a callback from the event loop: an exception escaping it
// is a broken invariant and ends the process instead of unwinding through C.
template <class Body>
void guard_callback(Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    fatal(error.what());
  } catch (...) {
    fatal("unknown exception");
  }
}

}  // namespace shell
