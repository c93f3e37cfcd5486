// A document window in the real engine: its title, sizes and the path that
// its initialization script hands to the page.
#include <gtest/gtest.h>

#include <array>

#include "document_window.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace {

using nlohmann::json;

// Records, as the page's first script, what it found when it started.
constexpr std::array kPages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body><script src=\"main.js\"></script></body></html>"},
    support::EmbeddedFile{"/main.js",
                        "window.__seen = window.__seen || [];\n"
                        "window.__seen.push({ path: window.__PDF_PATH__, api: typeof window.__SHELL__ });\n"
                        "sessionStorage.setItem('loads', String(Number(sessionStorage.getItem('loads') || 0) + 1));\n"},
};

class DocumentWindow : public ::testing::Test {
 protected:
  // Serves the recording pages above in place of the program's own.
  support::WebSession session{{kPages, {}, {}, {}}};
};

TEST_F(DocumentWindow, OpensTitledVellixAtItsInnerSize) {
  host::open_document_window(session.handle(), std::nullopt);
  // The page's script sets this, so from here on the page is loaded and can be asked for its size.
  ASSERT_TRUE(session.wait_for("pdf-0", "window.__seen"));
  EXPECT_EQ(session.eval("pdf-0", "return [innerWidth, innerHeight];"), json({1150, 820}));

  support::Display display;
  std::vector<support::WindowInfo> windows;
  // The X server may show the title later than the page runs. The condition keeps the last list in
  // `windows`, which the checks below then use without asking again.
  ASSERT_TRUE(session.spin_until([&] { return !(windows = display.windows_titled("Vellix")).empty(); }));
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].width, 1150);
  EXPECT_EQ(windows[0].height, 820);
}

TEST_F(DocumentWindow, PathIsSetBeforeThePageScriptAndAgainAfterAReload) {
  // Backslashes, quotes, a line break and letters outside ASCII: each would break the script or
  // change the path if it were pasted in without escaping.
  const std::string path = "C:\\Belgeler\\\"çalışma\" ğüşöı\n.pdf";
  host::open_document_window(session.handle(), path);
  ASSERT_TRUE(session.wait_for("pdf-0", "window.__seen"));
  // One entry with the path in it shows that the initialization script ran before main.js, which
  // would otherwise have recorded an undefined path.
  EXPECT_EQ(session.eval("pdf-0", "return window.__seen;"), json::array({{{"path", path}, {"api", "object"}}}));

  session.eval("pdf-0", "location.reload(); return null;");
  // Just after the reload is asked for, the old page may still answer, with its own `__seen`.
  // sessionStorage outlives the reload, so a count of '2' can only come from the new page, whose
  // `__seen` starts empty and again holds one entry.
  ASSERT_TRUE(session.wait_for("pdf-0", "sessionStorage.getItem('loads') === '2' && window.__seen"));
  EXPECT_EQ(session.eval("pdf-0", "return window.__seen;"), json::array({{{"path", path}, {"api", "object"}}}));
}

TEST_F(DocumentWindow, NoPathGivesNull) {
  host::open_document_window(session.handle(), std::nullopt);
  ASSERT_TRUE(session.wait_for("pdf-0", "window.__seen"));
  // Compared inside the page, because JSON has no undefined and the test could not tell it from
  // null afterwards.
  EXPECT_EQ(session.eval("pdf-0", "return window.__seen[0].path === null;"), json(true));
}

// The program's pages may not resize their window; this grant lets a test
// page ask, to show what the window itself allows.
constexpr const char* kResizeCapabilities =
    R"({"capabilities":[{"identifier":"t","windows":["*"],"origins":"local","permissions":["default","window.set-size"]}]})";

class DocumentWindowResized : public ::testing::Test {
 protected:
  support::WebSession session{{kPages, {}, kResizeCapabilities, {}}};
};

TEST_F(DocumentWindowResized, InnerSizeStopsAtItsMinimumInEachDirection) {
  host::open_document_window(session.handle(), std::nullopt);
  ASSERT_TRUE(session.wait_for("pdf-0", "window.__seen"));
  struct Case {
    int width, height;
    int expected_width, expected_height;
  };
  // Width and height are held to 420 and 320 independently: 300x700 becomes 420x700, and 900x200
  // becomes 900x320. The last case lies above both and stays as asked. Each expected size differs
  // from the one before it, and the first from the opening 1150x820, so a wait cannot succeed on a
  // size left from an earlier step.
  const Case cases[] = {
      {100, 100, 420, 320},
      {300, 700, 420, 700},
      {900, 200, 900, 320},
      {600, 500, 600, 500},
  };
  support::Display display;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    session.eval("pdf-0", "await __SHELL__.currentWindow().setSize(" + std::to_string(c.width) + ", " +
                              std::to_string(c.height) + "); return null;");
    const json expected = {c.expected_width, c.expected_height};
    const std::string condition = "innerWidth === " + std::to_string(c.expected_width) +
                                  " && innerHeight === " + std::to_string(c.expected_height);
    // The page may learn its new size after setSize has been answered, hence the wait. A miss is
    // reported with the size the page really has, and the loop goes on to the next case.
    if (!session.wait_for("pdf-0", condition, std::chrono::seconds(5))) {
      ADD_FAILURE() << "inner size " << session.eval("pdf-0", "return [innerWidth, innerHeight];") << ", expected "
                    << expected;
      continue;
    }
    std::vector<support::WindowInfo> windows;
    // The page's size alone would not show that the window followed, so the X server is asked as
    // well.
    EXPECT_TRUE(session.spin_until([&] {
      windows = display.windows_titled("Vellix");
      return windows.size() == 1 && windows[0].width == c.expected_width && windows[0].height == c.expected_height;
    }, std::chrono::seconds(5)));
  }
}

}  // namespace
