#pragma once

#include <functional>
#include <string_view>

namespace shell {

// Runs `then` on the UI thread: at once, or, when the tests' own program holds
// `moment` (see shell::hold_for_test), once the test has released it. The
// loop goes on meanwhile, so the test can act on the program while it is held.
void after_test_hold(std::string_view moment, std::function<void()> then);

}  // namespace shell
