#pragma once

#include <functional>

namespace shell {

// The shell's task runner: runs `task` on a thread of its own, which nobody
// waits for. A thread that cannot be started, or an exception that escapes
// the task, ends the process.
void run_detached(std::function<void()> task);

}  // namespace shell
