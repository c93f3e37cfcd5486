#pragma once

#include <optional>
#include <string>

#include "shell/dialog.hpp"

namespace shell {

// Shows the open dialog on the UI thread and waits for its answer on the
// calling thread, which must not be the UI thread.
std::optional<std::string> pick_file_from_worker(const OpenFileRequest& request);

}  // namespace shell
