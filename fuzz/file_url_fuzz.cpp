// File URLs as a page could write them: decoding never fails badly, and the
// path of any URL made from a path is that path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "origin.hpp"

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
  if (bytes.empty() || bytes.find('\0') != std::string_view::npos) return 0;
  const auto decoded = shell::file_url_path(std::string(shell::kFileUrlPrefix) + encode(bytes));
  if (!decoded || *decoded != bytes) std::abort();
  return 0;
}
