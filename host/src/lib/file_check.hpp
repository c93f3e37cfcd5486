#pragma once

#include <string>

#include "commands.hpp"

namespace host {

// null when the path text `path` (shell/path_text.hpp) names a regular file
// that opens and begins with "%PDF-"; otherwise the Turkish text that says
// why not, which shows the path as the user knows it.
CommandResult check_file(const std::string& path);

}  // namespace host
