#pragma once

namespace shell {

// Ends the process with `status` without static destructors or exit
// handlers: detached threads may still run, and use what those would
// destroy. The standard streams are flushed first; in a build with the leak
// sanitizer, its check runs here, as it would have at exit.
[[noreturn]] void end_process(int status);

}  // namespace shell
