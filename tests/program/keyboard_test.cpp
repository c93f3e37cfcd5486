// The keyboard in the whole program, as a user uses it with no mouse: the
// document takes its keys as soon as it shows, wherever it came from; the
// program's own keys work wherever the keyboard is, the viewer included; Tab
// goes round the page's controls. Keys go through the X server, by xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "desktop_input.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::Display;
using support::Pixel;
using support::Process;
using support::WindowInfo;
using support::xdotool;

// A window that offers files for dragging (drag_source.cpp).
constexpr const char* kDragSource = HELPER_PROGRAM;

// The blocks of a sample made with --page-colours: pages 1 to 3.
constexpr Pixel kPage1{204, 51, 153};
constexpr Pixel kPage3{51, 102, 204};
constexpr Pixel kAccent{0x14, 0xa3, 0xa8};
// The ring around the control that has the keyboard.
constexpr Pixel kFocusRing{0x0b, 0x5e, 0x61};

std::string id(const WindowInfo& window) { return std::to_string(window.id); }

class Keyboard : public ::testing::Test {
 protected:
  // The program with the shell's trace, which a failure's message shows.
  Process launch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), support::switched_vellix_binary());
    return Process({arguments, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
  }

  std::string colours(const std::string& name, std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"5", "--page-colours"});
    return support::make_sample_pdf(dir, name, options);
  }

  std::optional<WindowInfo> shown(const std::string& title) {
    auto window = support::await_window_titled(display, title, 30s);
    if (window && !support::wait_until([&] { return count(*window, kPage1) > 20000; }, 60s)) return std::nullopt;
    return window;
  }

  std::size_t count(const WindowInfo& window, Pixel colour) { return display.capture(window).count(colour); }

  void press(const WindowInfo& window, const std::string& keys) {
    xdotool({"windowfocus", "--sync", id(window), "key", "--clearmodifiers", keys});
  }

  // PageDown moves the document by most of a window: of page 1's block,
  // which fills the window's middle, less than half is left in view.
  void expect_page_down_moves(const WindowInfo& window) {
    // The viewer draws its pages again as it settles on their size: page 1's
    // block is counted once it shows.
    std::size_t before = 0;
    ASSERT_TRUE(support::wait_until([&] { return (before = count(window, kPage1)) > 20000; }));
    press(window, "Next");
    EXPECT_TRUE(support::wait_until([&] { return count(window, kPage1) < before / 2; }, 30s))
        << window.title << ": " << before << " pixels of page 1 before, " << count(window, kPage1) << " after";
  }

  Display display;
  support::TempDir dir;
};

TEST_F(Keyboard, PageDownMovesTheDocumentAtOnceWhereverItCameFrom) {
  Process vellix = launch({colours("ilk.pdf")});
  auto first = shown("ilk.pdf — Vellix");
  ASSERT_TRUE(first) << vellix.standard_error();
  expect_page_down_moves(*first);

  Process later = launch({colours("sonraki.pdf")});
  EXPECT_EQ(later.wait_for_exit(30s), 0);
  auto second = shown("sonraki.pdf — Vellix");
  ASSERT_TRUE(second) << vellix.standard_error();
  xdotool({"windowmove", "--sync", id(*second), "1250", "0"});
  expect_page_down_moves(*second);

  support::drag_files_onto(display, kDragSource, *first, {colours("bırakılan.pdf")});
  auto dropped = shown("bırakılan.pdf — Vellix");
  ASSERT_TRUE(dropped) << vellix.standard_error();
  expect_page_down_moves(*dropped);
}

TEST_F(Keyboard, CtrlFAndAWordOnlyPage3HasBringPage3IntoView) {
  Process vellix = launch({colours("aranan.pdf", {"--word-on", "3", "zurafa"})});
  auto window = shown("aranan.pdf — Vellix");
  ASSERT_TRUE(window) << vellix.standard_error();
  ASSERT_LT(count(*window, kPage3), 1000u);
  press(*window, "ctrl+f");
  xdotool({"type", "--delay", "50", "zurafa"});
  press(*window, "Return");
  EXPECT_TRUE(support::wait_until([&] { return count(*window, kPage3) > 20000; }, 30s));
}

TEST_F(Keyboard, CtrlWClosesTheWindowThatHasTheKeyboardAndNoOther) {
  Process vellix = launch({});
  auto empty = support::await_window_titled(display, "Vellix");
  ASSERT_TRUE(empty) << vellix.standard_error();
  Process later = launch({colours("belge.pdf")});
  EXPECT_EQ(later.wait_for_exit(30s), 0);
  auto document = shown("belge.pdf — Vellix");
  ASSERT_TRUE(document) << vellix.standard_error();

  press(*document, "ctrl+w");
  EXPECT_TRUE(support::wait_until([&] { return display.windows_titled("belge.pdf — Vellix").empty(); }));
  EXPECT_EQ(display.windows_titled("Vellix").size(), 1u);
  ASSERT_TRUE(support::wait_until([&] { return count(*empty, kAccent) > 500; }));
  press(*empty, "ctrl+w");
  // The last window closed: the instance ends, as it does with the title bar's button.
  EXPECT_EQ(vellix.wait_for_exit(30s), 0);
}

// In the document, once the user has clicked there: the program's keys are
// still the program's, not the viewer's.
TEST_F(Keyboard, TheProgramsKeysWorkInTheViewerAfterAClick) {
  Process vellix = launch({colours("görülen.pdf")});
  auto window = shown("görülen.pdf — Vellix");
  ASSERT_TRUE(window) << vellix.standard_error();
  xdotool({"mousemove", "--sync", std::to_string(window->x + window->width / 2),
           std::to_string(window->y + window->height / 2), "click", "1"});

  // F1: the about card, over the dimmed document.
  press(*window, "F1");
  EXPECT_TRUE(support::wait_until([&] { return count(*window, kPage1) < 1000; })) << "the card did not open";
  press(*window, "Escape");
  ASSERT_TRUE(support::wait_until([&] { return count(*window, kPage1) > 20000; })) << "the card did not close";

  // Ctrl+O: the program's own dialog, whose choice the title names.
  // A name xdotool types reliably: it maps letters beyond ASCII to a spare
  // key on the fly, which a busy machine can race.
  const std::string next = colours("secilen.pdf");
  // Into the document again, where the pointer still is.
  xdotool({"click", "1"});
  const auto before = display.all_windows();
  press(*window, "ctrl+o");
  auto dialog = support::await_untitled_window_of(display, vellix.pid(), before);
  ASSERT_TRUE(dialog) << vellix.standard_error();
  xdotool({"windowfocus", "--sync", id(*dialog), "type", "--delay", "30", next});
  xdotool({"key", "Return"});
  EXPECT_TRUE(support::await_window_titled(display, "secilen.pdf — Vellix", 60s)) << vellix.standard_error();
}

// Tab goes from the open button to the about button and round again, each
// showing the ring of the keyboard's place.
TEST_F(Keyboard, TabGoesRoundTheEmptyPagesControls) {
  Process vellix = launch({});
  auto window = support::await_window_titled(display, "Vellix");
  ASSERT_TRUE(window) << vellix.standard_error();
  ASSERT_TRUE(support::wait_until([&] { return count(*window, kAccent) > 500; }));
  EXPECT_LT(count(*window, kFocusRing), 50u);
  // Where the ring is: around the open button in the middle, or the about
  // button in the bottom right corner.
  auto ring_at = [&](bool corner) {
    const support::Image image = display.capture(*window);
    std::size_t ring = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const bool in_corner = x > image.width - 80 && y > image.height - 80;
        const Pixel p = image.at(x, y);
        if (in_corner == corner && std::abs(p.r - kFocusRing.r) < 8 && std::abs(p.g - kFocusRing.g) < 8 &&
            std::abs(p.b - kFocusRing.b) < 8) {
          ++ring;
        }
      }
    }
    return ring > 50;
  };
  for (int round = 0; round < 2; ++round) {
    press(*window, "Tab");
    EXPECT_TRUE(support::wait_until([&] { return ring_at(false) && !ring_at(true); })) << "round " << round;
    press(*window, "Tab");
    EXPECT_TRUE(support::wait_until([&] { return ring_at(true) && !ring_at(false); })) << "round " << round;
  }
  press(*window, "shift+Tab");
  EXPECT_TRUE(support::wait_until([&] { return ring_at(false) && !ring_at(true); }));
}

}  // namespace

namespace {

// What a command prints, once it has ended.
std::string output_of(std::vector<std::string> command) {
  Process tool({std::move(command), {}, {}});
  tool.wait_for_exit(10s);
  return tool.standard_output();
}

// The size of the window titled `title`, as the X server has it, reparented
// by a window manager or not.
std::optional<std::pair<int, int>> size_of(const std::string& title) {
  const std::string found = output_of({"/usr/bin/xdotool", "search", "--name", title});
  if (found.empty()) return std::nullopt;
  const std::string window = found.substr(0, found.find('\n'));
  const std::string shell = output_of({"/usr/bin/xdotool", "getwindowgeometry", "--shell", window});
  auto value = [&](const std::string& name) {
    const std::size_t at = shell.find(name + "=");
    return at == std::string::npos ? -1 : std::stoi(shell.substr(at + name.size() + 1));
  };
  return std::pair{value("WIDTH"), value("HEIGHT")};
}

// Fullscreen is the window manager's to grant: the test's desktop runs one.
TEST_F(Keyboard, F11FillsTheScreenAndEscapeLeavesIt) {
  Process manager({{"/usr/bin/openbox", "--sm-disable"}, {}, {}});
  ASSERT_TRUE(support::wait_until([&] {
    return output_of({"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
  })) << "no window manager";
  Process vellix = launch({colours("tam ekran.pdf")});
  const std::string title = "tam ekran.pdf — Vellix";
  ASSERT_TRUE(support::wait_until([&] { return size_of(title).has_value(); }, 30s)) << vellix.standard_error();
  const std::pair<int, int> normal = *size_of(title);
  const std::string window = output_of({"/usr/bin/xdotool", "search", "--name", title});
  const std::string target = window.substr(0, window.find('\n'));

  xdotool({"windowfocus", "--sync", target, "key", "F11"});
  EXPECT_TRUE(support::wait_until([&] { return size_of(title) == std::pair{2600, 1800}; })) << normal.first;
  xdotool({"windowfocus", "--sync", target, "key", "Escape"});
  EXPECT_TRUE(support::wait_until([&] { return size_of(title) == normal; }));
}

}  // namespace
