#pragma once

#include <functional>
#include <string>
#include <vector>

#include "x11.hpp"

namespace support {

// Runs xdotool with `arguments` and waits for it to end.
void xdotool(std::vector<std::string> arguments);

// How many pixels in the outermost 20 of the window carry the page's accent:
// the dashed outline that a file drag over the page draws 14 pixels inside
// its edges.
std::size_t drag_outline_pixels(Display& display, const WindowInfo& window);

// Drags `files` with the mouse from `drag_source` (a program of the tests'
// own that offers the files on its command line, as a file manager does)
// onto the middle of `target`, and lets go there. `during` runs while the
// pointer rests over the target, once the target has taken the drag.
void drag_files_onto(Display& display, const std::string& drag_source, const WindowInfo& target,
                     const std::vector<std::string>& files, const std::function<void()>& during = {});

}  // namespace support
