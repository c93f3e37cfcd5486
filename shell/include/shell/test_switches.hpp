#pragma once

#include <string_view>

// A program of the tests' own may turn parts of the shell off, or hold them at
// a moment no user could aim for, to show that every other part holds on its
// own. It does so by defining this function, which names the switches it
// turns on, separated by commas. The program users run never defines it, so
// there every switch is off.
extern "C" const char* shell_test_switches() __attribute__((weak));

namespace shell {

// Whether the tests' own program turned the switch `name` on.
bool test_switch(std::string_view name);

// With the switch "trace" on, writes "shell: " and `event` as one line to
// standard error: a sign a test can wait for that a moment has passed, such as
// a print refused, or that something is over and nothing more will come of it.
void test_trace(std::string_view event);

// A moment the tests' own program may hold: when the switch `moment` is on,
// makes the file "<moment>.held" in the runtime folder (XDG_RUNTIME_DIR),
// then waits on the calling thread until the test makes "<moment>.release"
// there. Returns at once when the switch is off. Never on the UI thread.
void hold_for_test(std::string_view moment);

}  // namespace shell
