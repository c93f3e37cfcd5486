// A viewer started on the user's gesture: a drag entering a window that shows
// a document, and the open dialog, each start one beneath the shown document,
// which is what then shows the file dropped or chosen. The shell's trace
// tells which viewer drew what: a held load answered, its file given, and
// the stub a new embed's own load gets.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "desktop_input.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::Process;
using support::WindowInfo;
using support::xdotool;

// A window that offers files for dragging (drag_source.cpp).
constexpr const char* kDragSource = HELPER_PROGRAM;

constexpr std::string_view kHeld = "file load held for pdf-0";
constexpr std::string_view kGiven = "held file load given to pdf-0";
constexpr std::string_view kNewEmbed = "file stub served to pdf-0";

std::string id(const WindowInfo& window) { return std::to_string(window.id); }

class PreparedViewer : public ::testing::Test {
 protected:
  Process launch(const std::string& pdf, const std::string& switches = "trace") {
    return Process({{support::switched_vellix_binary(), pdf}, {{"VELLIX_TEST_SWITCHES", switches}}, {}});
  }

  // Waits for the window titled for `name` to show `colour`, and nothing of
  // `gone`, the colour of the document it showed before.
  std::optional<WindowInfo> await_shown(const std::string& name, support::Pixel colour, support::Pixel gone) {
    std::optional<WindowInfo> shown;
    const bool drawn = support::wait_until([&] {
      const std::vector<WindowInfo> found = display.windows_titled(name + " — Vellix");
      if (found.empty()) return false;
      shown = found[0];
      const support::Image screen = display.capture(*shown);
      return screen.count(colour) > 20000 && screen.count(gone) == 0;
    });
    return drawn ? shown : std::nullopt;
  }

  // Chooses `pdf` in the open dialog of `window`.
  void choose(Process& vellix, const WindowInfo& window, const std::string& pdf) {
    auto dialog = open_dialog(vellix, window);
    ASSERT_TRUE(dialog) << vellix.standard_error();
    // The location field opens on the first letter and takes what follows.
    xdotool({"windowfocus", "--sync", id(*dialog), "type", "--delay", "30", pdf});
    // Its completion may take a Return of its own; another is harmless.
    for (int press = 0; press < 10 && !gone(*dialog); ++press) {
      xdotool({"key", "Return"});
      support::wait_until([&] { return gone(*dialog); }, 2s);
    }
    ASSERT_TRUE(gone(*dialog)) << vellix.standard_error();
  }

  bool gone(const WindowInfo& window) {
    for (const WindowInfo& shown : display.all_windows()) {
      if (shown.id == window.id) return false;
    }
    return true;
  }

  std::optional<WindowInfo> open_dialog(Process& vellix, const WindowInfo& window) {
    const auto before = display.all_windows();
    xdotool({"windowfocus", "--sync", id(window), "key", "--clearmodifiers", "ctrl+o"});
    return support::await_untitled_window_of(display, vellix.pid(), before);
  }

  support::Display display;
  support::TempDir dir;
};

TEST_F(PreparedViewer, ADropAndAChoiceAreShownByTheViewersTheirGesturesStarted) {
  const std::string first = support::make_sample_pdf(dir, "ilk.pdf");
  const std::string dropped = support::make_sample_pdf(dir, "birakilan.pdf", {"1", "--green-last"});
  const std::string chosen = support::make_sample_pdf(dir, "secilen.pdf");
  Process vellix = launch(first);
  auto window = await_shown("ilk.pdf", support::kSampleColour, support::kSampleLastColour);
  ASSERT_TRUE(window) << vellix.standard_error();

  support::drag_files_onto(display, kDragSource, *window, {dropped}, [&] {
    // The drag has started a viewer before the drop.
    support::await_events(vellix, kHeld, 1, 10s);
  });
  EXPECT_TRUE(await_shown("birakilan.pdf", support::kSampleLastColour, support::kSampleColour))
      << vellix.standard_error();

  // A dialog left with Escape starts a viewer that is let go; the next one
  // starts another, which shows the choice.
  auto dialog = open_dialog(vellix, *window);
  ASSERT_TRUE(dialog) << vellix.standard_error();
  ASSERT_TRUE(support::await_events(vellix, kHeld, 2)) << vellix.standard_error();
  xdotool({"windowfocus", "--sync", id(*dialog), "key", "Escape"});
  ASSERT_TRUE(support::wait_until([&] { return gone(*dialog); })) << vellix.standard_error();
  choose(vellix, *window, chosen);
  EXPECT_TRUE(await_shown("secilen.pdf", support::kSampleColour, support::kSampleLastColour))
      << vellix.standard_error();

  const std::string told = vellix.standard_error();
  // A drag may enter more than once on its way, starting a viewer each time.
  EXPECT_GE(support::count_events(told, kHeld), 3u) << told;
  // Each document was given to a viewer of its own: the first to the
  // window's first embed, the others each to the viewer its gesture started.
  EXPECT_EQ(support::count_events(told, kGiven), 2u) << told;
  EXPECT_EQ(support::count_events(told, kNewEmbed), 1u) << told;
}

// Where the viewer is of a version that cannot be started ahead, nothing is
// prepared and a drop is shown by a new embed, as it always was.
TEST_F(PreparedViewer, NoneIsPreparedWhereTheViewerCannotStartAhead) {
  const std::string first = support::make_sample_pdf(dir, "ilk.pdf");
  const std::string dropped = support::make_sample_pdf(dir, "birakilan.pdf", {"1", "--green-last"});
  Process vellix = launch(first, "viewer-version-unknown,trace");
  auto window = await_shown("ilk.pdf", support::kSampleColour, support::kSampleLastColour);
  ASSERT_TRUE(window) << vellix.standard_error();
  support::drag_files_onto(display, kDragSource, *window, {dropped}, [] {});
  EXPECT_TRUE(await_shown("birakilan.pdf", support::kSampleLastColour, support::kSampleColour))
      << vellix.standard_error();
  EXPECT_EQ(support::count_events(vellix.standard_error(), "file load held"), 0u);
}

}  // namespace
