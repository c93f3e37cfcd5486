// Links in a document, clicked as a user clicks them: an http link opens in
// the desktop's browser, a mail link in the mail program without the file it
// would attach, a file: or javascript: link opens nothing, and the window
// stays on its page with the document shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "recording_desktop.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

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

TEST(DocumentLinks, OnlyWebAndMailLinksOpenAndOnlyInTheirPrograms) {
  support::TempDir dir;
  support::RecordingDesktop desktop;
  const std::string pdf = dir.path() + "/bağlantılı.pdf";
  support::Process tool({{support::sample_pdf_tool(), pdf, "--links"}, {}, {}});
  ASSERT_EQ(tool.wait_for_exit(10s), 0);

  std::vector<std::pair<std::string, std::string>> env = desktop.env();
  env.emplace_back("VELLIX_TEST_SWITCHES", "trace");
  support::Process vellix({{support::switched_vellix_binary(), pdf}, env, {}});
  support::Display display;
  const std::string title = "bağlantılı.pdf — Vellix";
  ASSERT_TRUE(support::await_window_titled(display, title)) << vellix.standard_error();
  std::vector<support::WindowInfo> windows;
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

  // The links lie in four bands over the block's top, each a 60th of the
  // page's 468-unit-wide block high: http, file:, javascript:, mail.
  auto click_band = [&](int band) {
    const double scale = (block.right - block.left + 1) / 468.0;
    const int x = windows[0].x + (block.left + block.right) / 2;
    const int y = windows[0].y + block.top + static_cast<int>((band + 0.5) * 60 * scale);
    support::Process click({{"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"},
                            {},
                            {}});
    EXPECT_EQ(click.wait_for_exit(10s), 0);
  };
  // The viewer makes no link of a file: or javascript: address, so the
  // engine is never asked about either; the mail link, clicked after them,
  // shows that their clicks were dealt with, and nothing came of them.
  click_band(1);
  click_band(2);
  click_band(3);
  EXPECT_TRUE(support::await_events(vellix, "link handed on: mailto:iletisim@example.test?subject=Merhaba")) << vellix.standard_error();
  EXPECT_TRUE(support::wait_until([&] { return desktop.started().size() == 1; }));
  click_band(0);
  EXPECT_TRUE(support::await_events(vellix, "link handed on: http://example.test/belge?sayfa=1")) << vellix.standard_error();
  std::vector<std::string> started;
  EXPECT_TRUE(support::wait_until([&] { return (started = desktop.started()).size() >= 2; })) << vellix.standard_error();
  std::sort(started.begin(), started.end());
  EXPECT_EQ(started, (std::vector<std::string>{"http://example.test/belge?sayfa=1",
                                               "mailto:iletisim@example.test?subject=Merhaba"}));

  // Still the application's page, with the document on show.
  EXPECT_EQ(display.windows_titled(title).size(), 1u);
  EXPECT_GT(display.capture(windows[0]).count(support::kSampleColour), 20000u);
}

}  // namespace
