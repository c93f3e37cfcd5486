#include "desktop_input.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "process.hpp"

namespace support {
namespace {

using namespace std::chrono_literals;

constexpr Pixel kAccent{0x14, 0xa3, 0xa8};

std::string id(const WindowInfo& window) { return std::to_string(window.id); }

}  // namespace

void xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "/usr/bin/xdotool");
  Process tool({arguments, {}, {}});
  EXPECT_EQ(tool.wait_for_exit(10s), 0);
}

std::size_t drag_outline_pixels(Display& display, const WindowInfo& window) {
  const Image image = display.capture(window);
  std::size_t count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool edge = x < 20 || y < 20 || x >= image.width - 20 || y >= image.height - 20;
      const Pixel p = image.at(x, y);
      if (edge && std::abs(p.r - kAccent.r) < 8 && std::abs(p.g - kAccent.g) < 8 && std::abs(p.b - kAccent.b) < 8) {
        ++count;
      }
    }
  }
  return count;
}

void drag_files_onto(Display& display, const std::string& drag_source, const WindowInfo& target,
                     const std::vector<std::string>& files, const std::function<void()>& during) {
  std::vector<std::string> argv = {drag_source};
  argv.insert(argv.end(), files.begin(), files.end());
  Process source({argv, {}, {}});
  std::vector<WindowInfo> found;
  ASSERT_TRUE(wait_until([&] { return !(found = display.windows_titled("Sürükleme kaynağı")).empty(); }));
  xdotool({"windowmove", "--sync", id(found.front()), "2200", "1400"});
  const int to_x = target.x + target.width / 2;
  const int to_y = target.y + target.height / 2;
  xdotool({"mousemove", "--sync", "2300", "1500", "mousedown", "1"});
  // The pointer travels in steps, as a hand moves it; the drag protocol
  // starts on the way.
  for (int step = 1; step <= 10; ++step) {
    const int x = 2300 + (to_x - 2300) * step / 10;
    const int y = 1500 + (to_y - 1500) * step / 10;
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(50ms);
  }
  xdotool({"mousemove", "--sync", std::to_string(to_x + 5), std::to_string(to_y + 5)});
  // The drag is under way once the target shows it; on a busy machine the
  // drag protocol's handshake takes a while.
  wait_until([&] { return drag_outline_pixels(display, target) > 500; }, 10s);
  if (during) during();
  // More moves and pauses: the source lets go onto a target only once that
  // target's answer to the latest position has reached it, which takes a
  // while on a busy machine or in the sanitized build.
  for (int nudge : {8, 11}) {
    xdotool({"mousemove", std::to_string(to_x + nudge), std::to_string(to_y + nudge)});
    std::this_thread::sleep_for(1s);
  }
  xdotool({"mouseup", "1"});
  // The source is done once the target has taken the drop or turned it
  // down; ended sooner, it would leave the target in the middle of a drag.
  EXPECT_TRUE(wait_until([&] { return source.standard_output() == "drag ended\n"; })) << "the drag did not end";
}

}  // namespace support
