#pragma once

#include "shell/command.hpp"

namespace host {

// Opens the maker's site in the desktop's default browser and answers `call`
// with null once the browser has been started, or "Bağlantı açılamadı: " and
// why not. The windows go on meanwhile. UI thread only.
void open_site(shell::CommandCall& call);

}  // namespace host
