// Whether the machine draws with a GPU, and which display a launch belongs to.
#include <gtest/gtest.h>

#include "display_key.hpp"
#include "paths.hpp"
#include "rendering.hpp"

namespace {

// Only a render node counts: a card node alone is what a display server
// holds, and a folder that is missing or empty means no GPU.
TEST(Rendering, AGpuIsARenderNodeThatOpens) {
  support::TempDir dir;
  EXPECT_FALSE(shell::has_gpu(dir.path() + "/missing"));
  EXPECT_FALSE(shell::has_gpu(dir.path()));
  dir.write("card0", "");
  EXPECT_FALSE(shell::has_gpu(dir.path()));
  dir.write("renderD128", "");
  EXPECT_TRUE(shell::has_gpu(dir.path()));
}

// Launches of one display share an instance; those of another have their own.
TEST(DisplayKey, NamesTheDisplayTheWindowsWouldGoTo) {
  const struct {
    const char* wayland;
    const char* x;
    const char* backend;
    const char* key;
  } cases[] = {
      {"", ":0", "", "x-:0"},
      {"", ":0.1", "", "x-:0"},
      {"", "unix:0", "", "x-:0"},
      {"", "localhost:10.0", "", "x-localhost:10"},
      {"", "[::1]:10", "", "x-%5B::1%5D:10"},
      {"wayland-0", ":0", "", "wl-wayland-0"},
      {"wayland-0", ":0", "*", "wl-wayland-0"},
      {"wayland-0", ":0", "wayland,x11", "wl-wayland-0"},
      {"wayland-0", ":0", "x11", "x-:0"},
      {"wayland-0", ":0", "x11,wayland", "x-:0"},
      {"/run/user/1000/wayland-1", "", "", "wl-%2Frun%2Fuser%2F1000%2Fwayland-1"},
      {"wayland-0", "", "x11", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::display_key({c.wayland, c.x, c.backend}), c.key) << c.wayland << " | " << c.x << " | " << c.backend;
  }
}

}  // namespace
