// Paths against the kinds of file scope a program configures: matching never
// fails badly, and "**" admits every path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "glob.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  if (!shell::glob_match("**", path)) std::abort();
  for (const char* pattern : {"/home/*/Belgeler/**", "**/*.pdf", "/tmp/*", "/a/**/z", "?*?", "/home/u/.ssh/**"}) {
    (void)shell::glob_match(pattern, path);
  }
  return 0;
}
