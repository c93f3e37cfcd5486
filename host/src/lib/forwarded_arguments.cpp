#include "forwarded_arguments.hpp"

namespace host {

std::vector<std::string> resolve_forwarded_arguments(std::vector<std::string> arguments,
                                                     const std::string& working_directory) {
  if (working_directory.empty()) return arguments;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    if (argument.empty() || argument.front() == '/') continue;
    argument = working_directory + (working_directory.back() == '/' ? "" : "/") + argument;
  }
  return arguments;
}

}  // namespace host
