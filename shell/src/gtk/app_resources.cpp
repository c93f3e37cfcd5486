#include "app_resources.hpp"

#include <algorithm>

namespace shell {

Result<GResource*> register_app_resources(std::string_view bundle) {
  if (bundle.empty()) return nullptr;
  // The bundle lives as long as the program; GLib copies it only when it is
  // not aligned as its format needs.
  g_autoptr(GBytes) bytes = g_bytes_new_static(bundle.data(), bundle.size());
  g_autoptr(GError) error = nullptr;
  g_autoptr(GResource) resource = g_resource_new_from_data(bytes, &error);
  if (resource == nullptr) {
    return Error{std::string("the resource bundle cannot be read: ") + (error != nullptr ? error->message : "")};
  }
  // The registration holds the bundle from here on.
  g_resources_register(resource);
  return resource;
}

std::string app_resource_folder(const std::string& identifier, std::string_view part) {
  std::string folder = "/" + identifier;
  std::replace(folder.begin(), folder.end(), '.', '/');
  return folder + "/" + std::string(part);
}

}  // namespace shell
