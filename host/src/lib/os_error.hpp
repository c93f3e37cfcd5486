#pragma once

#include "shell/process.hpp"

namespace host {

// The system's message for `code`, then " (os error <code>)".
using shell::describe_os_error;

}  // namespace host
