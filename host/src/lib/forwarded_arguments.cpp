#include "forwarded_arguments.hpp"

#include <glib.h>

namespace host {

std::vector<std::string> resolve_forwarded_arguments(std::vector<std::string> arguments,
                                                     const std::string& working_directory) {
  // Without the launcher's folder, or with one that is itself relative, a
  // relative argument names nothing we know; taken from our own folder it
  // could name another file.
  const bool folder_known = g_path_is_absolute(working_directory.c_str());
  std::vector<std::string> resolved;
  resolved.reserve(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string& argument = arguments[i];
    if (i == 0 || argument.empty() || g_path_is_absolute(argument.c_str())) {
      resolved.push_back(std::move(argument));
    } else if (folder_known) {
      // Joined, never tidied: "link/.." is for the kernel to resolve, which
      // follows the link first, as the launcher's own shell would have.
      g_autofree gchar* joined = g_build_filename(working_directory.c_str(), argument.c_str(), nullptr);
      resolved.emplace_back(joined);
    }
  }
  return resolved;
}

}  // namespace host
