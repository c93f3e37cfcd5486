// Links in a document, clicked as a user clicks them: an http link opens in
// the desktop's browser, a file: or javascript: link opens nothing, and the
// window stays on its page with the document shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The block of page 1 on the screen: the bounding box of its colour.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box sample_block(const support::Image& image) {
  Box box;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const support::Pixel p = image.at(x, y);
      const support::Pixel c = support::kSampleColour;
      if (std::abs(p.r - c.r) < 8 && std::abs(p.g - c.g) < 8 && std::abs(p.b - c.b) < 8) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
    }
  }
  return box;
}

TEST(DocumentLinks, OnlyAWebLinkOpensAndOnlyInTheBrowser) {
  support::TempDir dir;
  // A desktop of the test's own: a recording stand-in is the browser, and
  // the machine's own applications are out of sight.
  const std::string records = dir.path() + "/records";
  std::filesystem::create_directories(records);
  std::filesystem::create_directories(dir.path() + "/system");
  for (const char* shared : {"glib-2.0", "mime", "icons"}) {
    std::filesystem::create_directory_symlink(std::string("/usr/share/") + shared, dir.path() + "/system/" + shared);
  }
  const std::string recorder =
      dir.write("record-browser", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > " + records + "/started.$$\n");
  std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
  dir.write("data/applications/record-browser.desktop",
            "[Desktop Entry]\nType=Application\nName=Record\nExec=" + recorder +
                " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/file;\n");
  dir.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=record-browser.desktop\n"
                                    "x-scheme-handler/https=record-browser.desktop\n"
                                    "x-scheme-handler/file=record-browser.desktop\n");
  const std::string pdf = dir.path() + "/bağlantılı.pdf";
  support::Process tool({{support::sample_pdf_tool(), pdf, "--links"}, {}, {}});
  ASSERT_EQ(tool.wait_for_exit(10s), 0);

  support::Process vellix({{support::vellix_binary(), pdf},
                           {{"XDG_DATA_DIRS", dir.path() + "/system"},
                            {"XDG_DATA_HOME", dir.path() + "/data"},
                            {"XDG_CONFIG_HOME", dir.path() + "/config"}},
                           {}});
  support::Display display;
  const std::string title = "bağlantılı.pdf — Vellix";
  std::vector<support::WindowInfo> windows;
  ASSERT_TRUE(support::wait_until([&] { return !(windows = display.windows_titled(title)).empty(); }))
      << vellix.standard_error();
  // The window may still be taking its final size when it is first seen, so
  // its geometry is asked again with every look.
  Box block;
  ASSERT_TRUE(support::wait_until([&] {
    windows = display.windows_titled(title);
    if (windows.empty()) return false;
    block = sample_block(display.capture(windows[0]));
    return block.bottom - block.top > 300;
  }, 40s)) << "block " << block.left << "," << block.top << " to " << block.right << "," << block.bottom << " in "
           << (windows.empty() ? 0 : windows[0].width) << "x" << (windows.empty() ? 0 : windows[0].height);

  // The links lie in three bands over the block: http, file:, javascript:.
  auto click_band = [&](int band) {
    const int x = windows[0].x + (block.left + block.right) / 2;
    const int y = windows[0].y + block.top + (block.bottom - block.top) * (2 * band + 1) / 6;
    support::Process click({{"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                            {},
                            {}});
    EXPECT_EQ(click.wait_for_exit(10s), 0);
    std::this_thread::sleep_for(1500ms);
  };
  click_band(1);
  click_band(2);
  EXPECT_TRUE(std::filesystem::is_empty(records));
  click_band(0);
  std::vector<std::string> started;
  ASSERT_TRUE(support::wait_until([&] {
    started.clear();
    for (const auto& entry : std::filesystem::directory_iterator(records)) started.push_back(entry.path());
    return !started.empty();
  }, 10s));
  std::this_thread::sleep_for(1s);
  started.clear();
  for (const auto& entry : std::filesystem::directory_iterator(records)) started.push_back(entry.path());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(read_text(started[0]), "1\nhttp://example.test/belge?sayfa=1\n");

  // Still the application's page, with the document on show.
  EXPECT_EQ(display.windows_titled(title).size(), 1u);
  EXPECT_GT(display.capture(windows[0]).count(support::kSampleColour), 20000u);
}

}  // namespace
