#include "shell/path_text.hpp"

#include <glib.h>

namespace shell {
namespace {

constexpr std::string_view kUriPrefix = "file://";

bool is_utf8(std::string_view bytes) {
  return g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
}

std::string taken(gchar* owned) {
  std::string text = owned != nullptr ? owned : "";
  g_free(owned);
  return text;
}

}  // namespace

std::string path_text(std::string_view path) {
  if (is_utf8(path) && !path.starts_with(kUriPrefix)) return std::string(path);
  const std::string copy(path);
  // Separators stay as they are, so that the text still ends in the file's name.
  return std::string(kUriPrefix) + taken(g_uri_escape_string(copy.c_str(), "/", FALSE));
}

std::optional<std::string> path_of_text(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (!text.starts_with(kUriPrefix)) return std::string(text);
  const std::string escaped(text.substr(kUriPrefix.size()));
  // An escaped NUL, or an escape that is none, names no file.
  gchar* path = g_uri_unescape_string(escaped.c_str(), nullptr);
  if (path == nullptr) return std::nullopt;
  return taken(path);
}

std::string display_path(std::string_view text) {
  if (!text.starts_with(kUriPrefix)) return std::string(text);
  const std::optional<std::string> path = path_of_text(text);
  if (!path) return std::string(text);
  return taken(g_filename_display_name(path->c_str()));
}

}  // namespace shell
