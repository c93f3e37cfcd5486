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
  static constexpr std::string_view kUnreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url(kFileUrlPrefix);
  for (char c : path) {
    if (kUnreserved.find(c) != std::string_view::npos) {
      url.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      url += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return url;
}

std::optional<std::string> file_url_path(std::string_view uri) {
  if (!uri.starts_with(kFileUrlPrefix)) return std::nullopt;
  std::string_view encoded = uri.substr(kFileUrlPrefix.size());
  // The path travels as one component, so a query or fragment is not part of it.
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  // GLib refuses an escaped NUL, and a NUL as it is would end its answer.
  if (encoded.find('\0') != std::string_view::npos) return std::nullopt;
  gchar* decoded = g_uri_unescape_segment(encoded.data(), encoded.data() + encoded.size(), nullptr);
  if (decoded == nullptr) return std::nullopt;
  std::string path(decoded);
  g_free(decoded);
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace shell
