#include "../shell_scripts.hpp"

#include <gio/gio.h>

#include <string>

#include "../fatal.hpp"

// The scripts' bundle, compiled in from shell/src/js below
// SHELL_SCRIPTS_FOLDER and registered as the module loads.
extern "C" GResource* shell_scripts_get_resource(void);

namespace shell {

std::string_view shell_script(std::string_view key) {
  const std::string path = SHELL_SCRIPTS_FOLDER + std::string(key);
  g_autoptr(GBytes) bytes =
      g_resource_lookup_data(shell_scripts_get_resource(), path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) fatal("missing shell script " + std::string(key));
  // The scripts are stored uncompressed, so the bytes are the bundle's own,
  // which live as long as the module.
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return {data, size};
}

}  // namespace shell
