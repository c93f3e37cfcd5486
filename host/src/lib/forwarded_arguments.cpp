#include "forwarded_arguments.hpp"

namespace host {

std::vector<std::string> resolve_forwarded_arguments(std::vector<std::string> arguments,
                                                     const std::string& working_directory) {
  std::vector<std::string> resolved;
  resolved.reserve(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    if (i == 0 || argument.empty() || argument.front() == '/') {
      resolved.push_back(std::move(argument));
    } else if (!working_directory.empty()) {
      resolved.push_back(working_directory + (working_directory.back() == '/' ? "" : "/") + argument);
    }
    // Without the launcher's folder a relative argument names nothing we
    // know; taken from our own folder it could name another file.
  }
  return resolved;
}

}  // namespace host
