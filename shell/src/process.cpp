/*
 * Makes bytes valid UTF-8, and asks the system for the process's arguments and current folder.
 */
#include "shell/process.hpp"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include <glib.h>

namespace shell {

std::string to_valid_utf8(std::string_view bytes) {
  g_autofree gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  return valid;
}

std::vector<std::string> process_arguments() {
  // The kernel keeps the arguments exactly as they were passed to exec().
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> arguments;
  std::size_t start = 0;
  // Each argument ends with a NUL, so an empty one survives: "a\0\0b\0" gives "a", "" and "b". A
  // file that cannot be read gives no arguments.
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

std::string working_directory() {
  // Given no buffer, getcwd allocates the text, which must be freed here.
  char* path = getcwd(nullptr, 0);
  if (path == nullptr) return {};
  std::string text(path);
  free(path);
  return text;
}

}  // namespace shell
