#pragma once

#include <string>

#include "shell/result.hpp"

namespace shell {

// Starts the desktop's default handler for the scheme of `uri` with `uri` as
// its argument, through GIO: no shell reads the address, and the handler is
// not this process's child to wait for.
Result<void> launch_default_handler(const std::string& uri);

}  // namespace shell
