#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The process's arguments, the program first, byte for byte: an argument may
// name a file whose name is not UTF-8.
std::vector<std::string> process_arguments();

// The current directory, byte for byte; empty when it cannot be read.
std::string working_directory();

// The system's message for the error number `code`, then " (os error <code>)".
std::string describe_os_error(int code);

// `bytes` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

}  // namespace shell
