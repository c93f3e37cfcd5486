// A document window on a display scaled by two: the page keeps its logical
// size while the window takes twice as many device pixels.
#include <gtest/gtest.h>

#include <array>

#include "document_window.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace {

using nlohmann::json;

constexpr std::array kPages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
};

TEST(ScaledDocumentWindow, HasTwiceItsInnerSizeInDevicePixels) {
  support::WebSession session{{kPages, {}, {}, {}}};
  host::open_document_window(session.handle(), std::nullopt);
  ASSERT_TRUE(session.wait_for("pdf-0", "window.__SHELL__"));
  EXPECT_EQ(session.eval("pdf-0", "return [innerWidth, innerHeight, devicePixelRatio];"), json({1150, 820, 2}));

  support::Display display;
  std::vector<support::WindowInfo> windows;
  ASSERT_TRUE(session.spin_until([&] { return !(windows = display.windows_titled("Vellix")).empty(); }));
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].width, 2300);
  EXPECT_EQ(windows[0].height, 1640);
}

}  // namespace
