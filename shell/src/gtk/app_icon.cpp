/*
 * Points the default display's icon theme at the bundle's icon folder and sets the default window
 * icon.
 */
#include "app_icon.hpp"

#include <gtk/gtk.h>

#include "app_resources.hpp"

namespace shell {

void use_application_icon(GResource* resources, const std::string& identifier) {
  if (resources == nullptr) return;
  const std::string folder = app_resource_folder(identifier, "icons");
  // Listed only to learn whether the folder exists: the result is null without it.
  g_auto(GStrv) sizes =
      g_resource_enumerate_children(resources, folder.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (sizes == nullptr) return;
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()), folder.c_str());
  gtk_window_set_default_icon_name(identifier.c_str());
}

}  // namespace shell
