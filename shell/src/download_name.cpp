#include "download_name.hpp"

namespace shell {
namespace {

std::string_view after_last_separator(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string plain_file_name(std::string_view suggested) {
  std::string name;
  for (char c : after_last_separator(suggested)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) continue;
    name.push_back(c);
  }
  const std::size_t first = name.find_first_not_of('.');
  return first == std::string::npos ? std::string() : name.substr(first);
}

}  // namespace

std::string proposed_download_name(std::string_view suggested, std::string_view viewer_document_name,
                                   const std::optional<std::string>& shown_file) {
  const std::string plain = plain_file_name(suggested);
  const bool is_shown_document = plain.empty() || plain == viewer_document_name;
  if (is_shown_document && shown_file) return shown_file->substr(shown_file->rfind('/') + 1);
  return plain;
}

}  // namespace shell
