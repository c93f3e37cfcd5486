#pragma once

#include <span>

#include "shell/embedded_file.hpp"

namespace host {

// The page files, keyed "/index.html" and "/main.js", exactly as written.
std::span<const shell::EmbeddedFile> page_files();

// The configuration and the capability set, keyed "/app.json" and "/capabilities.json".
std::span<const shell::EmbeddedFile> config_files();

// The scripts placed in the engine viewer's frames, keyed "/viewer_guard.js"
// and "/viewer_range.js".
std::span<const shell::EmbeddedFile> viewer_scripts();

// The images of the icon file as a compiled resource bundle, keyed "/icons.gresource".
std::span<const shell::EmbeddedFile> icon_theme();

}  // namespace host
