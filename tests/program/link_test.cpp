// Links in a document, clicked as a user clicks them: an http link opens in
// the desktop's browser, a mail link in the mail program without the file it
// would attach, a file: or javascript: link opens nothing, and the window
// stays on its page with the document shown. A link that a script clicks
// while the user clicks elsewhere opens nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostile_font_pdf.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "recording_desktop.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

// Where a colour is on the screen: the bounding box of its pixels.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Box box_of(const support::Image& image, support::Pixel c) {
  Box box;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const support::Pixel p = image.at(x, y);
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

Box sample_block(const support::Image& image) {
  return box_of(image, support::kSampleColour);
}

// A real click of the user's at (x, y) of the screen.
void click_at(int x, int y) {
  support::Process click(
      {{"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"}, {}, {}});
  EXPECT_EQ(click.wait_for_exit(10s), 0);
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
    click_at(x, windows[0].y + block.top + static_cast<int>((band + 0.5) * 60 * scale));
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

// What the script paints in the viewer's frame: that it ran, and that it
// clicked its own link.
constexpr support::Pixel kRan{255, 255, 0};
constexpr support::Pixel kClicked{128, 0, 255};

// A script in the viewer (ASCII, as the font's matrix carries it) that waits
// for the user's first click and, while the engine counts it as the user's
// gesture, clicks a link of its own to an address of its choice.
const std::string kClickingScript = std::string(support::kMarkScript) +
    "mark('rgb(255,255,0)', 0);\n"
    "document.addEventListener('click', () => {\n"
    "  const link = document.createElement('a');\n"
    "  link.href = 'https://example.test/betik';\n"
    "  link.target = '_blank';\n"
    "  document.body.appendChild(link);\n"
    "  link.click();\n"
    "  mark('rgb(128,0,255)', 120);\n"
    "}, { capture: true, once: true });\n";

// With the viewer's guard off, the document's script runs in the viewer; the
// user clicks an empty part of the page, and then the document's own link.
TEST(DocumentLinks, AScriptsClickDuringTheUsersClickElsewhereOpensNothing) {
  support::TempDir dir;
  support::RecordingDesktop desktop;
  const std::string pdf = dir.write("tiklayan.pdf", support::hostile_font_pdf(kClickingScript, "https://example.test/belge"));
  std::vector<std::pair<std::string, std::string>> env = desktop.env();
  env.emplace_back("VELLIX_TEST_SWITCHES", "viewer-unguarded,trace");
  support::Process vellix({{support::switched_vellix_binary(), pdf}, env, {}});
  support::Display display;
  const std::string title = "tiklayan.pdf — Vellix";
  ASSERT_TRUE(support::await_window_titled(display, title)) << vellix.standard_error();
  std::vector<support::WindowInfo> windows;
  support::Image shown;
  ASSERT_TRUE(support::wait_until([&] {
    windows = display.windows_titled(title);
    if (windows.empty()) return false;
    shown = display.capture(windows[0]);
    return shown.count(kRan, 8) > 2000 && shown.count(support::kGlyphBlue, 8) > 2000 &&
           shown.count(support::kSampleColour, 8) > 2000;
  }, 40s)) << vellix.standard_error();

  // The block has no link over it.
  const Box block = sample_block(shown);
  click_at(windows[0].x + (block.left + block.right) / 2, windows[0].y + block.top + 20);
  EXPECT_TRUE(support::wait_until([&] { return display.capture(windows[0]).count(kClicked, 8) > 2000; }))
      << vellix.standard_error();
  EXPECT_TRUE(support::await_events(vellix, "link not under the pointer: https://example.test/betik"))
      << vellix.standard_error();

  // The document's own link, clicked by the user, still opens; it is the
  // first address the desktop is given.
  const Box square = box_of(shown, support::kGlyphBlue);
  click_at(windows[0].x + (square.left + square.right) / 2, windows[0].y + (square.top + square.bottom) / 2);
  EXPECT_TRUE(support::await_events(vellix, "link handed on: https://example.test/belge")) << vellix.standard_error();
  std::vector<std::string> started;
  EXPECT_TRUE(support::wait_until([&] { return !(started = desktop.started()).empty(); })) << vellix.standard_error();
  EXPECT_EQ(started, std::vector<std::string>{"https://example.test/belge"});
  EXPECT_EQ(support::count_events(vellix, "link handed on: https://example.test/betik"), 0u);
}

}  // namespace
