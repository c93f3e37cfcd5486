#include "app_icon.hpp"

#include <algorithm>

#include <gtk/gtk.h>

namespace shell {

Result<void> use_application_icon(std::string_view icon_theme, const std::string& identifier) {
  if (icon_theme.empty()) return {};
  // The bundle lives as long as the program; GLib copies it only when it is
  // not aligned as its format needs.
  GBytes* bytes = g_bytes_new_static(icon_theme.data(), icon_theme.size());
  GError* error = nullptr;
  GResource* resource = g_resource_new_from_data(bytes, &error);
  g_bytes_unref(bytes);
  if (resource == nullptr) {
    Error failure{std::string("the icon theme cannot be read: ") + (error != nullptr ? error->message : "")};
    g_clear_error(&error);
    return failure;
  }
  g_resources_register(resource);
  std::string path = "/" + identifier + "/icons";
  std::replace(path.begin(), path.end(), '.', '/');
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()), path.c_str());
  gtk_window_set_default_icon_name(identifier.c_str());
  return {};
}

}  // namespace shell
