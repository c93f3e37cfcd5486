#pragma once

#include <optional>
#include <string>

#include <gio/gio.h>

#include "shell/dialog.hpp"

namespace shell {

// Shows the open dialog on the UI thread and waits for its answer on the
// calling thread, which must not be the UI thread.
std::optional<std::string> pick_file_from_worker(const OpenFileRequest& request);

// The local path of `file` as its path text (shell/path_text.hpp), for a
// page; none for a file that has no local path, such as one in a remote
// location.
std::optional<std::string> local_path_of(GFile* file);

}  // namespace shell
