#pragma once

#include <set>
#include <string>

namespace support {

// The whole of the file at `path`, byte for byte; empty when it cannot be read.
std::string read_bytes(const std::string& path);

// Every regular file below `folder`, however deep, as paths.
std::set<std::string> files_below(const std::string& folder);

}  // namespace support
