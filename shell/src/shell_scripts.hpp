#pragma once

#include <string_view>

namespace shell {

// The script with `key` ("/api.js") of those the shell places in pages,
// which the windows' half compiles in from their .js files; a missing one is
// a build fault.
std::string_view shell_script(std::string_view key);

}  // namespace shell
