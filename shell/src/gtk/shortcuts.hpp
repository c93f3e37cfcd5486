#pragma once

#include <functional>
#include <span>
#include <string>

#include <gtk/gtk.h>

#include "shell/shortcut.hpp"

namespace shell {

// Takes the keys of `shortcuts` on `window` ahead of everything in it, and
// tells `tell` the name of each kTellPage shortcut pressed; the window acts
// on the others itself.
void add_shortcuts(GtkWindow* window, std::span<const Shortcut> shortcuts, std::function<void(const std::string&)> tell);

}  // namespace shell
