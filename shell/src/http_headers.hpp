#pragma once

#include <string>
#include <utility>
#include <vector>

namespace shell {

// Response headers, by name and value, in the order they are sent.
using Headers = std::vector<std::pair<std::string, std::string>>;

}  // namespace shell
