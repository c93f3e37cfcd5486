#include "origin.hpp"

namespace shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool opens_externally(std::string_view uri, const std::vector<std::string>& schemes) {
  const std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view scheme = uri.substr(0, colon);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const std::string& allowed : schemes) {
    if (allowed.size() != scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size(); ++i) same = same && lower(scheme[i]) == lower(allowed[i]);
    if (same) return true;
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
  std::string path;
  path.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    char c = encoded[i];
    if (c == '%') {
      if (i + 2 >= encoded.size()) return std::nullopt;
      int high = hex_value(encoded[i + 1]);
      int low = hex_value(encoded[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    path.push_back(c);
  }
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace shell
