#pragma once

#include <string>

namespace host {

// The system's message for `code`, then " (os error <code>)".
std::string describe_os_error(int code);

}  // namespace host
