#pragma once

#include <string>
#include <vector>

namespace host {

// The later launch's relative arguments, taken from its own working
// directory rather than from ours; left out when that folder is unknown.
std::vector<std::string> resolve_forwarded_arguments(std::vector<std::string> arguments,
                                                     const std::string& working_directory);

}  // namespace host
