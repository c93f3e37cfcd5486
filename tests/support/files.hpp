#pragma once

#include <string>

namespace support {

// The whole of the file at `path`, byte for byte; empty when it cannot be read.
std::string read_bytes(const std::string& path);

}  // namespace support
