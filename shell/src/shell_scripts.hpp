#pragma once

#include <span>
#include <string_view>

#include "shell/embedded_file.hpp"

namespace shell {

// The scripts the shell places in pages, compiled in from their .js files.
std::span<const EmbeddedFile> shell_scripts();

// The script with `key` ("/api.js"); a missing one is a build fault.
std::string_view shell_script(std::string_view key);

}  // namespace shell
