/*
 * Turns a GFile into path text, freeing GLib's copy of the path on return.
 */
#include "local_path.hpp"

#include "shell/path_text.hpp"

namespace shell {

std::optional<std::string> local_path_of(GFile* file) {
  g_autofree char* path = g_file_get_path(file);
  if (path == nullptr) return std::nullopt;
  return path_text(path);
}

}  // namespace shell
