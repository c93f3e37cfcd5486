#pragma once

#include <optional>
#include <string>

#include <gio/gio.h>

namespace shell {

// The local path of `file` as its path text (shell/path_text.hpp), which a
// page can carry; none for a file that has no local path, such as one in a
// remote location.
std::optional<std::string> local_path_of(GFile* file);

}  // namespace shell
