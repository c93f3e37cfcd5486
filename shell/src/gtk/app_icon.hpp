#pragma once

#include <string>

#include <gio/gio.h>

namespace shell {

// Adds the icon theme of the application's registered resource bundle (see
// AppContext::resources) to the display's icon theme and makes the
// identifier every window's default icon, so that windows carry it with
// nothing installed. A bundle without icons, or none, leaves the toolkit's.
void use_application_icon(GResource* resources, const std::string& identifier);

}  // namespace shell
