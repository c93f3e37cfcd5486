#pragma once

#include <functional>
#include <string_view>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

namespace shell {

// The window drag events the shell raises for a drag of files over a window.
inline constexpr std::string_view kDragEnter = "drag-enter";
inline constexpr std::string_view kDragOver = "drag-over";
inline constexpr std::string_view kDragLeave = "drag-leave";
inline constexpr std::string_view kDragDrop = "drag-drop";

using RaiseDragEvent = std::function<void(std::string_view event, const nlohmann::json& payload)>;

// Takes drags of files on `window` before its web view sees them, so that
// the engine never opens or navigates to a dropped file, and raises the drag
// events instead. Each payload has the pointer's `position`; a drop's also
// has `paths`, the local paths of the files in the order given, non-local
// ones left out.
void add_file_drop_target(GtkWindow* window, RaiseDragEvent raise);

}  // namespace shell
