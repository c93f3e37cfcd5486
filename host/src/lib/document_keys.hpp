#pragma once

#include <vector>

#include "shell/shortcut.hpp"

namespace host {

// The keys a document window takes wherever the keyboard is in it, the
// viewer of its document included: Ctrl+O and F1 tell the page ("open",
// "about"), Ctrl+W closes the window, F11 makes it fullscreen and back, and
// Escape leaves fullscreen.
std::vector<shell::Shortcut> document_keys();

}  // namespace host
