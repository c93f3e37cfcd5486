#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

namespace support {

// The live processes below `root` (its children, theirs, and so on) whose
// command name begins with `name`; the engine starts its own processes
// through a sandbox, so they need not be direct children.
std::vector<pid_t> descendants_named(pid_t root, std::string_view name);

// The engine's web processes of the program running as `root`.
std::vector<pid_t> web_processes_of(pid_t root);

}  // namespace support
