#pragma once

#include <optional>
#include <string>

namespace shell {

// Logical (device-independent) pixels.
struct Size {
  int width = 0;
  int height = 0;
};

struct WindowOptions {
  // Unique among the open windows; names the window to the access policy.
  std::string label;
  // A page file of the application's own origin, relative to its root.
  std::string start_page = "index.html";
  std::string title;
  Size inner_size{800, 600};
  std::optional<Size> min_inner_size;
  // Runs in the top-level document before any of its own scripts, on every load.
  std::string initialization_script;
};

}  // namespace shell
