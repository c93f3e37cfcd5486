#include "shell/process.hpp"

#include <glib.h>

namespace shell {

std::string describe_os_error(int code) {
  // GLib's text is UTF-8 in any locale, and names unknown codes itself
  // ("Unknown error 9999").
  return std::string(g_strerror(code)) + " (os error " + std::to_string(code) + ")";
}

}  // namespace shell
