#include "shell/path_text.hpp"

#include <glib.h>

namespace shell {
namespace {

constexpr std::string_view kUriPrefix = "file://";

bool is_utf8(std::string_view bytes) {
  return g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
}

}  // namespace

std::string path_text(std::string_view path) {
  if (is_utf8(path) && !path.starts_with(kUriPrefix)) return std::string(path);
  const std::string copy(path);
  if (copy.find('\0') == std::string::npos) {
    g_autofree gchar* uri = g_filename_to_uri(copy.c_str(), nullptr, nullptr);
    if (uri != nullptr) return uri;
  }
  // Only an absolute path has a file: URI, and no path holds a NUL. Neither
  // kind travels, but its text must still be none of a path as it is nor
  // name another file: with every byte escaped, '/' included, it is a URI
  // that path_of_text() cannot read.
  g_autofree gchar* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(copy.data()), copy.size(), nullptr);
  return std::string(kUriPrefix) + escaped;
}

std::optional<std::string> path_of_text(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (!text.starts_with(kUriPrefix)) return std::string(text);
  const std::string uri(text);
  // An escaped NUL or '/', or an escape that is none, names no file. Nor does
  // a URI that names a host: path_text() never writes one, and its path
  // would be read as a file of this machine.
  g_autofree gchar* host = nullptr;
  g_autofree gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
  if (path == nullptr || host != nullptr) return std::nullopt;
  return std::string(path);
}

std::string display_path(std::string_view text) {
  if (!text.starts_with(kUriPrefix)) return std::string(text);
  const std::optional<std::string> path = path_of_text(text);
  if (!path) return std::string(text);
  g_autofree gchar* shown = g_filename_display_name(path->c_str());
  return shown;
}

}  // namespace shell
