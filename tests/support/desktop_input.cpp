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
  auto told = [&](const char* step) { return source.standard_output().find(step) != std::string::npos; };
  const std::optional<WindowInfo> found = await_window_titled(display, "Sürükleme kaynağı");
  ASSERT_TRUE(found);
  xdotool({"windowmove", "--sync", id(*found), "2200", "1400"});
  const int to_x = target.x + target.width / 2;
  const int to_y = target.y + target.height / 2;
  xdotool({"mousemove", "--sync", "2300", "1500", "mousedown", "1"});
  // Past the toolkit's drag threshold, in steps as a hand moves, and still
  // over the source, which takes no drop: no target has answered yet.
  for (int step = 1; step <= 4; ++step) {
    xdotool({"mousemove", "--sync", std::to_string(2300 + 10 * step), "1500"});
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(wait_until([&] { return told("drag begun"); }, 30s)) << "the drag did not begin";
  // Then straight onto the target, so that the first consent is its own.
  xdotool({"mousemove", "--sync", std::to_string(to_x), std::to_string(to_y)});
  // The source lets go onto a target only once that target has answered a
  // position with its consent; let go sooner, the drag is called off. Each
  // move is a position the target answers, however busy the machine is.
  int nudge = 0;
  ASSERT_TRUE(wait_until([&] {
    if (told("drag accepted")) return true;
    nudge = (nudge + 1) % 8;
    xdotool({"mousemove", "--sync", std::to_string(to_x + nudge), std::to_string(to_y + nudge)});
    return false;
  }, 60s)) << "the target did not take the drag";
  if (during) during();
  xdotool({"mouseup", "1"});
  // The source is done once the target has taken the drop or turned it
  // down; ended sooner, it would leave the target in the middle of a drag.
  EXPECT_TRUE(wait_until([&] { return told("drag ended"); }, 60s)) << "the drag did not end";
}

}  // namespace support
