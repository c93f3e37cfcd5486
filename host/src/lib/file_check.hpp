#pragma once

#include <string>

#include "commands.hpp"

namespace host {

// null when the path text `path` (shell/path_text.hpp) names a regular file
// that opens and begins with "%PDF-"; otherwise the Turkish text that says
// why not, which shows the path as the user knows it.
CommandResult check_file(const std::string& path);

// What the page shows when the viewer could not open a file that passed the
// check: one that is cut short or damaged inside.
std::string unreadable_pdf_text();

// What a window shows when the guard of the engine's viewer could not be set
// up in it, and so no document is shown.
std::string unguarded_viewer_text();

}  // namespace host
