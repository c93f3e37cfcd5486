#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "patience.hpp"

namespace support {

struct WindowInfo {
  unsigned long id = 0;
  std::string title;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // rows from the top

  Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // How many pixels lie within `tolerance` of `colour` in every channel.
  std::size_t count(Pixel colour, int tolerance = 6) const;
};

// The test's X display, seen as a user sees it: top-level windows, their
// titles and their pixels.
class Display {
 public:
  Display();
  // Another display than the test's own, such as ":5".
  explicit Display(const std::string& name);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  // The mapped top-level windows that have a title.
  std::vector<WindowInfo> windows();
  // Every mapped top-level window, untitled ones (such as dialogs) included.
  std::vector<WindowInfo> all_windows();
  std::vector<WindowInfo> windows_titled(const std::string& title);
  Image capture(const WindowInfo& window);
  // The process that made the window, as its toolkit tells (_NET_WM_PID); 0
  // when it does not say.
  long pid_of(const WindowInfo& window);
  // The text of the window's property `name`, of whatever type; none when
  // the window has no such property.
  std::optional<std::string> property_text(const WindowInfo& window, const std::string& name);
  // Asks the window to close, as a window manager does for its close button.
  void request_close(const WindowInfo& window);

 private:
  std::vector<WindowInfo> mapped(bool untitled_too);

  void* display_;
};

// The first mapped top-level window titled `title`, once one has appeared;
// none if none has within `timeout`.
std::optional<WindowInfo> await_window_titled(Display& display, const std::string& title,
                                              std::chrono::milliseconds timeout = kPatience);

// Waits until the first window titled `title` shows at least `minimum`
// pixels of `colour`; tells whether it did within `timeout`.
bool await_colour(Display& display, const std::string& title, Pixel colour, std::size_t minimum,
                  std::chrono::milliseconds timeout = kPatience);

// The first mapped top-level window not among `before` that the process
// `pid` made and that `wanted` takes, once it appears.
std::optional<WindowInfo> await_new_window_of(Display& display, long pid, const std::vector<WindowInfo>& before,
                                              const std::function<bool(const WindowInfo&)>& wanted,
                                              std::chrono::milliseconds timeout = kPatience);

// The first such window that has no title: a dialog of a program whose
// every window of its own carries a title, such as the open, save and
// message dialogs of Vellix.
std::optional<WindowInfo> await_untitled_window_of(Display& display, long pid, const std::vector<WindowInfo>& before,
                                                   std::chrono::milliseconds timeout = kPatience);

// The first such window that has a title of its own, not that of a document
// window of Vellix ("Vellix", or a file's name then " — Vellix"): the
// toolkit's print dialog.
std::optional<WindowInfo> await_titled_dialog_of(Display& display, long pid, const std::vector<WindowInfo>& before,
                                                 std::chrono::milliseconds timeout = kPatience);

// Polls `condition` until it holds or `timeout` passes; tells which.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = kPatience);

}  // namespace support
