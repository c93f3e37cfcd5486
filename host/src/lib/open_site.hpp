#pragma once

#include <string_view>

#include "commands.hpp"
#include "shell/handle.hpp"

namespace host {

// The maker's web site: scheme and host only.
inline constexpr std::string_view kSiteAddress = "https://vellix.app";

// Opens the site in the desktop's default browser and answers null once the
// browser has been started, or "Bağlantı açılamadı: " and why not.
CommandResult open_site(const shell::Handle& shell);

}  // namespace host
