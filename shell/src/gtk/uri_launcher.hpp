#pragma once

#include <functional>
#include <string>

#include "shell/result.hpp"

namespace shell {

// Starts the desktop's default handler for the scheme of `uri` with `uri` as
// its argument, through GIO: no shell reads the address, and the handler is
// not this process's child to wait for. Returns at once, since finding the
// handler may take a while (through the desktop's portal, say); `done`
// follows on the UI thread once the handler has been started, or with why
// not.
void launch_default_handler(const std::string& uri, std::function<void(Result<void>)> done);

}  // namespace shell
