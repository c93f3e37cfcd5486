#pragma once

#include <string_view>

namespace shell {

// Tells `event` to whoever watches the shell, such as a program of the tests'
// own: a sign that a moment has passed (a window opened, a print refused),
// or that something is over and nothing more will come of it. Nothing
// happens when nobody watches, as in the program users run. Any thread.
void trace(std::string_view event);

}  // namespace shell
