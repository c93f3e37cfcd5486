#pragma once

#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell {

// Adds the application's icon theme (see AppContext::icon_theme) to the
// display's icon theme and makes the identifier every window's default icon,
// so that windows carry it with nothing installed.
Result<void> use_application_icon(std::string_view icon_theme, const std::string& identifier);

}  // namespace shell
