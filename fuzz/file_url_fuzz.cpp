// File URLs and path texts as a page could write them: decoding never fails
// badly, the path of any URL made from a path, by a page or by the shell, is
// that path, and the URL is one component; the path text of an absolute path
// names that path, and that of any other names it or no file at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "origin.hpp"
#include "shell/path_text.hpp"

namespace {

std::string encode(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    encoded += {'%', kHex[byte >> 4], kHex[byte & 15]};
  }
  return encoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)shell::file_url_path(bytes);
  (void)shell::file_url_path(std::string(shell::kFileUrlPrefix) + std::string(bytes));
  (void)shell::path_of_text(bytes);
  (void)shell::display_path(bytes);
  const std::string url = shell::file_url_of(bytes);
  if (url.find_first_of("/?#", shell::kFileUrlPrefix.size()) != std::string::npos) std::abort();
  const auto from_text = shell::path_of_text(shell::path_text(bytes));
  if (from_text && *from_text != bytes) std::abort();
  if (bytes.empty() || bytes.find('\0') != std::string_view::npos) {
    if (shell::file_url_path(url)) std::abort();
    return 0;
  }
  if (bytes.front() == '/' && !from_text) std::abort();
  const auto decoded = shell::file_url_path(std::string(shell::kFileUrlPrefix) + encode(bytes));
  if (!decoded || *decoded != bytes) std::abort();
  if (shell::file_url_path(url) != decoded) std::abort();
  return 0;
}
