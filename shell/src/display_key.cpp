#include "display_key.hpp"

#include <cstdio>
#include <cstdlib>

namespace shell {
namespace {

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == ':' || c == '_' || c == '-';
    if (plain) {
      out.push_back(c);
    } else {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
      out += code;
    }
  }
  return out;
}

// The toolkit tries the backends in the order GDK_BACKEND lists them, and
// Wayland first when it lists none.
bool wayland_comes_first(std::string_view backends) {
  if (backends.empty()) return true;
  const std::string_view first = backends.substr(0, backends.find(','));
  return first == "wayland" || first == "*";
}

// "host:display.screen": the screen is part of the same display, and "unix"
// is the local host written out.
std::string x_display_name(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return std::string(name);
  std::string_view host = name.substr(0, colon);
  std::string_view number = name.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (host == "unix") host = {};
  return std::string(host) + ":" + std::string(number);
}

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string display_key(const DisplayEnvironment& environment) {
  if (!environment.wayland_display.empty() && wayland_comes_first(environment.gdk_backend)) {
    return "wl-" + escaped(environment.wayland_display);
  }
  if (!environment.x_display.empty()) return "x-" + escaped(x_display_name(environment.x_display));
  return {};
}

std::string own_display_key() {
  return display_key({variable("WAYLAND_DISPLAY"), variable("DISPLAY"), variable("GDK_BACKEND")});
}

}  // namespace shell
