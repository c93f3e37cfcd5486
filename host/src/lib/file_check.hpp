#pragma once

#include <string>

#include "commands.hpp"

namespace host {

// null when `path` names a regular file that opens and begins with "%PDF-";
// otherwise the Turkish text that says why not.
CommandResult check_file(const std::string& path);

}  // namespace host
