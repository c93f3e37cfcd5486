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

// With the switch "trace" on, writes "shell: " and `event` as a line to
// standard error: a sign a test can wait for that a moment has passed, such as
// a print refused.
void test_trace(std::string_view event);

}  // namespace shell
