#pragma once

#include <sys/un.h>

#include <string>

#include "shell/result.hpp"

namespace shell {

// The address of the Unix socket at `path`; refused when the path does not fit.
Result<sockaddr_un> unix_address(const std::string& path);

// Listens at `path` for later launches, first removing the socket that a dead
// predecessor left there; for the holder of the instance lock only.
Result<int> listen_for_launches(const std::string& path);

}  // namespace shell
