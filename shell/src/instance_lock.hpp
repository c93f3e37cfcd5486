#pragma once

#include <string>

#include "shell/result.hpp"

namespace shell {

enum class LockState { kTaken, kHeldElsewhere };

// Tries the instance lock at `path` without waiting. Once taken it stays with
// this process until it ends; the kernel releases it however it ends, a crash
// included, and no child process inherits it.
Result<LockState> try_instance_lock(const std::string& path);

}  // namespace shell
