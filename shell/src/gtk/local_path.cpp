#include "local_path.hpp"

#include "shell/path_text.hpp"

namespace shell {

std::optional<std::string> local_path_of(GFile* file) {
  char* path = g_file_get_path(file);
  if (path == nullptr) return std::nullopt;
  std::string text = path_text(path);
  g_free(path);
  return text;
}

}  // namespace shell
