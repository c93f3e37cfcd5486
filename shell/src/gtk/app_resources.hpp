#pragma once

#include <string>
#include <string_view>

#include <gio/gio.h>

#include "shell/result.hpp"

namespace shell {

// Registers the application's resource bundle (AppContext::resources) with
// GLib, where the toolkit finds its icons, and gives it: it stays registered
// for as long as the program runs. None for an empty bundle.
Result<GResource*> register_app_resources(std::string_view bundle);

// The folder of the bundle that holds `part` ("pages", "icons") of the
// application with `identifier`: "/app/example/Viewer/pages".
std::string app_resource_folder(const std::string& identifier, std::string_view part);

}  // namespace shell
