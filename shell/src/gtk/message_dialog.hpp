#pragma once

#include <string>

namespace shell {

// Tells `text` in an error message of its own, which belongs to no window and
// closes with its one button.
void show_error_message(const std::string& text);

}  // namespace shell
