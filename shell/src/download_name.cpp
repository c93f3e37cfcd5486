#include "download_name.hpp"

#include <glib.h>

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
                                   const std::optional<std::string>& shown_file, std::string_view unnamed) {
  if (suggested == viewer_document_name && shown_file) {
    g_autofree gchar* name = g_path_get_basename(shown_file->c_str());
    return name;
  }
  // A name that is nothing once reduced is no name of the shown document's
  // either: taken for it, an attachment could pose as the document.
  std::string plain = plain_file_name(suggested);
  return plain.empty() ? std::string(unnamed) : plain;
}

}  // namespace shell
