#include "origin.hpp"

#include <glib.h>

namespace shell {

std::optional<std::string> scheme_of(std::string_view uri) {
  const std::string text(uri);
  const char* scheme = g_uri_peek_scheme(text.c_str());
  if (scheme == nullptr) return std::nullopt;
  return std::string(scheme);
}

bool opens_externally(std::string_view uri, const std::vector<std::string>& schemes) {
  const std::optional<std::string> scheme = scheme_of(uri);
  if (!scheme) return false;
  for (const std::string& allowed : schemes) {
    if (g_ascii_strcasecmp(scheme->c_str(), allowed.c_str()) == 0) return true;
  }
  return false;
}

bool is_app_origin(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return false;
  std::string_view rest = uri.substr(kAppOrigin.size());
  // "app://localhost.evil/" or "app://localhost:1/" name other origins.
  return rest.empty() || rest.front() == '/';
}

std::string file_url_of(std::string_view path) {
  // No reserved character stays as it is, '/' included, so that the whole
  // path is one component. GLib's escaping of bytes also escapes a NUL,
  // which would otherwise end the path early and name another file.
  const std::string bytes(path);  // never a null pointer, which GLib refuses
  g_autofree gchar* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(), nullptr);
  return std::string(kFileUrlPrefix) + escaped;
}

std::optional<std::string> file_url_path(std::string_view uri) {
  if (!uri.starts_with(kFileUrlPrefix)) return std::nullopt;
  std::string_view encoded = uri.substr(kFileUrlPrefix.size());
  // The path travels as one component, so a query or fragment is not part of it.
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  // GLib refuses an escaped NUL, and a NUL as it is would end its answer.
  if (encoded.find('\0') != std::string_view::npos) return std::nullopt;
  g_autofree gchar* decoded = g_uri_unescape_segment(encoded.data(), encoded.data() + encoded.size(), nullptr);
  if (decoded == nullptr || *decoded == '\0') return std::nullopt;
  return std::string(decoded);
}

namespace {
constexpr std::string_view kNextFileQuery = "?next=";
}  // namespace

std::string next_file_url_of(std::string_view token) {
  return std::string(kFileUrlPrefix) + std::string(kNextFileQuery) + std::string(token);
}

std::optional<std::string> next_file_token(std::string_view uri) {
  if (!uri.starts_with(kFileUrlPrefix)) return std::nullopt;
  std::string_view rest = uri.substr(kFileUrlPrefix.size());
  if (!rest.starts_with(kNextFileQuery)) return std::nullopt;
  return std::string(rest.substr(kNextFileQuery.size()));
}

}  // namespace shell
