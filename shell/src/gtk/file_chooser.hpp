#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/dialog.hpp"

namespace shell {

// The native file chooser of the open and the save dialog alike, with the
// system's own title and no parent, so that it holds up no window and the
// user can go on using every window meanwhile.
//
// GTK 4.8 has no GtkFileDialog (4.10); the native chooser uses the desktop's
// portal where one runs and GTK's own dialog otherwise. Only this file knows
// which, and can move to GtkFileDialog when the toolkit allows.

// Gets the local path of the file the user accepted as its path text
// (shell/path_text.hpp), or none when the user cancelled or chose a file that
// has no local path. Called once, on the UI thread.
using ChosenPath = std::function<void(std::optional<std::string> path)>;

// Asks for an existing file of one of `filters`' types. UI thread only.
void show_open_chooser(const std::vector<FileFilter>& filters, ChosenPath chosen);

// Asks where to save a file, offering `filters`' types and proposing `name`
// in `folder` (both as bytes). UI thread only.
void show_save_chooser(const std::vector<FileFilter>& filters, const std::string& folder, const std::string& name,
                       ChosenPath chosen);

}  // namespace shell
