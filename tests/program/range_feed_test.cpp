// A big document, read by range: page 1 shows after a small part of the file
// has been read, the last page after a jump to it, and a copy saved is the
// whole file. Where the engine's viewer is of another version, or the
// take-over fails, the document is read whole and shows all the same; a
// damaged or an encrypted document behaves either way as the viewer makes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::WindowInfo;
using support::read_bytes;

// The error line's text, where the page says why it shows no document.
constexpr support::Pixel kErrorText{0xc6, 0x28, 0x28};
// The viewer's grey, dimmed around a prompt of its own.
constexpr support::Pixel kDimmedViewer{169, 169, 172};

std::string sample(const support::TempDir& dir, const std::string& name, std::vector<std::string> options) {
  const std::string path = dir.path() + "/" + name;
  options.insert(options.begin(), {support::sample_pdf_tool(), path});
  support::Process tool({options, {}, {}});
  EXPECT_EQ(tool.wait_for_exit(60s), 0);
  return path;
}

void run(std::vector<std::string> arguments) {
  support::Process tool({arguments, {}, {}});
  EXPECT_EQ(tool.wait_for_exit(30s), 0) << arguments.front();
}

// What the shell told of the file it served: the bytes, summed, and whether
// the document's own load got the stub that sends the viewer to ranges.
struct Served {
  std::uint64_t bytes = 0;
  bool stub = false;
};

Served served(const std::string& told) {
  Served result;
  const std::string mark = "file bytes served: ";
  for (const std::string& event : support::events_beginning(told, mark)) result.bytes += std::stoull(event.substr(mark.size()));
  result.stub = support::count_events(told, "file stub served") > 0;
  return result;
}

// The program with the shell's trace, and any other switches, showing `pdf`.
class Shown {
 public:
  Shown(support::Display& display, const std::string& pdf, const std::string& switches = "")
      : display_(display),
        title_(std::filesystem::path(pdf).filename().string() + " — Vellix"),
        vellix_({{support::switched_vellix_binary(), pdf},
                 {{"VELLIX_TEST_SWITCHES", switches.empty() ? "trace" : switches + ",trace"}},
                 {}}) {}

  // Waits until the window shows more than `least` pixels of `colour`.
  bool shows(support::Pixel colour, std::chrono::milliseconds timeout = 60s, std::size_t least = 20000) {
    return support::wait_until([&] {
      const std::vector<WindowInfo> found = display_.windows_titled(title_);
      if (found.empty()) return false;
      window_ = found[0];
      return display_.capture(window_).count(colour) > least;
    }, timeout);
  }

  // Waits until the window shows more than so many pixels of each colour.
  bool shows_all(const std::vector<std::pair<support::Pixel, std::size_t>>& colours,
                 std::chrono::milliseconds timeout = 60s) {
    return support::wait_until([&] {
      const std::vector<WindowInfo> found = display_.windows_titled(title_);
      if (found.empty()) return false;
      window_ = found[0];
      const support::Image image = display_.capture(window_);
      for (const auto& [colour, least] : colours) {
        if (image.count(colour, 2) <= least) return false;
      }
      return true;
    }, timeout);
  }

  bool window_found() {
    return support::wait_until([&] {
      const std::vector<WindowInfo> found = display_.windows_titled(title_);
      if (!found.empty()) window_ = found[0];
      return !found.empty();
    });
  }

  std::string told() const { return vellix_.standard_error(); }
  long pid() const { return vellix_.pid(); }
  const WindowInfo& window() const { return window_; }

 private:
  support::Display& display_;
  std::string title_;
  support::Process vellix_;
  WindowInfo window_;
};

TEST(BigDocument, PageOneNeedsLittleOfTheFileAndTheLastPageComesOnAJump) {
  support::Display display;
  support::TempDir dir;
  const std::string pdf = sample(dir, "büyük.pdf", {"300", "--images", "--green-last"});
  const auto size = std::filesystem::file_size(pdf);
  Shown shown(display, pdf);
  ASSERT_TRUE(shown.shows(support::kSampleColour)) << shown.told();
  const Served first = served(shown.told());
  EXPECT_TRUE(first.stub);
  EXPECT_LT(first.bytes, size / 10) << "read before page 1 of " << size;

  // Into the viewer, then to its last page. On a busy machine the viewer may
  // take the keyboard only after the key was pressed, so End is pressed
  // again until the last page shows: it goes to the same page every time.
  run({"/usr/bin/xdotool", "mousemove", std::to_string(shown.window().x + shown.window().width / 2),
       std::to_string(shown.window().y + shown.window().height / 2), "click", "1"});
  bool last_shown = false;
  for (int press = 0; press < 12 && !last_shown; ++press) {
    run({"/usr/bin/xdotool", "key", "End"});
    last_shown = shown.shows(support::kSampleLastColour, 5s);
  }
  EXPECT_TRUE(last_shown) << shown.told();
  EXPECT_LT(served(shown.told()).bytes, size / 4) << "read by the last page";
}

struct Fallback {
  const char* name;
  const char* switches;
  bool stub;
};

void PrintTo(const Fallback& c, std::ostream* out) { *out << c.name; }

class ReadWhole : public ::testing::TestWithParam<Fallback> {};

TEST_P(ReadWhole, StillShowsTheDocument) {
  support::Display display;
  support::TempDir dir;
  const std::string pdf = sample(dir, "yedek.pdf", {"60", "--images"});
  Shown shown(display, pdf, GetParam().switches);
  ASSERT_TRUE(shown.shows(support::kSampleColour)) << shown.told();
  const Served all = served(shown.told());
  EXPECT_EQ(all.stub, GetParam().stub);
  EXPECT_GE(all.bytes, std::filesystem::file_size(pdf));
}

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, ReadWhole,
    ::testing::Values(Fallback{"WhenTheViewerIsOfAnotherVersion", "viewer-version-unknown", false},
                      Fallback{"WhenTheTakeOverFails", "range-feed-broken", true}),
    [](const auto& test) { return std::string(test.param.name); });

// The viewer's buttons at the right end of its toolbar, pressed as a user
// presses them; the dialog that comes of it.
void press_toolbar_button(const WindowInfo& window, int from_right) {
  run({"/usr/bin/xdotool", "mousemove", std::to_string(window.x + window.width - from_right),
       std::to_string(window.y + 16), "sleep", "0.3", "click", "1"});
}

TEST(BigDocument, SavesTheWholeFileAndPrints) {
  support::Display display;
  support::TempDir dir;
  const std::string pdf = sample(dir, "kopyalanan.pdf", {"24", "--images"});
  Shown shown(display, pdf);
  ASSERT_TRUE(shown.shows(support::kSampleColour)) << shown.told();
  ASSERT_LT(served(shown.told()).bytes, std::filesystem::file_size(pdf) / 2);

  std::vector<WindowInfo> before = display.all_windows();
  press_toolbar_button(shown.window(), 51);
  const std::optional<WindowInfo> save = support::await_untitled_window_of(display, shown.pid(), before, 60s);
  ASSERT_TRUE(save) << shown.told();
  run({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(save->id), "key", "Return"});
  const std::string copy = std::string(std::getenv("HOME")) + "/kopyalanan.pdf";
  EXPECT_TRUE(support::wait_until([&] { return read_bytes(copy) == read_bytes(pdf); }, 60s));

  ASSERT_TRUE(shown.shows(support::kSampleColour));
  before = display.all_windows();
  press_toolbar_button(shown.window(), 81);
  const std::optional<WindowInfo> print = support::await_titled_dialog_of(display, shown.pid(), before, 60s);
  ASSERT_TRUE(print) << shown.told();
  run({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(print->id), "key", "Escape"});
}

// Damaged documents and a locked one, read both ways: the viewer makes of
// them what it makes of the whole file, and says so when that is nothing.
struct Odd {
  const char* name;
  bool page_one_shows;
};

void PrintTo(const Odd& c, std::ostream* out) { *out << c.name; }

class OddDocument : public ::testing::TestWithParam<std::tuple<Odd, bool>> {};

std::string odd_document(const support::TempDir& dir, const std::string& name) {
  const std::string whole = read_bytes(sample(dir, "tam.pdf", {"5", "--images"}));
  std::string bytes;
  if (name == "CutCrossReference") {
    bytes = whole.substr(0, whole.rfind("xref")) + "%%EOF\n";
  } else if (name == "Truncated") {
    bytes = whole.substr(0, whole.size() * 3 / 5);
  } else if (name == "NoDocument") {
    bytes = "%PDF-1.7\n" + std::string(300000, 'x');
  }
  return dir.write(name + ".pdf", bytes);
}

TEST_P(OddDocument, ShowsWhatTheViewerMakesOfIt) {
  const auto& [odd, by_range] = GetParam();
  support::Display display;
  support::TempDir dir;
  const std::string pdf = odd_document(dir, odd.name);
  Shown shown(display, pdf, by_range ? "" : "viewer-version-unknown");
  if (odd.page_one_shows) {
    EXPECT_TRUE(shown.shows(support::kSampleColour)) << shown.told();
  } else {
    // No page to show: the viewer has read all of it to look for one, and
    // the window says in its own words that it could not be opened.
    ASSERT_TRUE(shown.window_found());
    const auto size = std::filesystem::file_size(pdf);
    EXPECT_TRUE(support::wait_until([&] { return served(shown.told()).bytes >= size; }, 60s)) << shown.told();
    EXPECT_TRUE(shown.shows(kErrorText, 60s, 50)) << shown.told();
  }
  EXPECT_EQ(served(shown.told()).stub, by_range);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, OddDocument,
    ::testing::Combine(::testing::Values(Odd{"CutCrossReference", true}, Odd{"Truncated", false},
                                         Odd{"NoDocument", false}),
                       ::testing::Bool()),
    [](const auto& test) {
      return std::string(std::get<0>(test.param).name) + (std::get<1>(test.param) ? "ByRange" : "Whole");
    });

class LockedDocument : public ::testing::TestWithParam<bool> {};

TEST_P(LockedDocument, AsksForItsPassword) {
  const bool by_range = GetParam();
  support::Display display;
  support::TempDir dir;
  const std::string open = sample(dir, "açık.pdf", {"3"});
  const std::string locked = dir.path() + "/kilitli.pdf";
  run({"/usr/bin/qpdf", "--encrypt", "parola", "parola", "256", "--", open, locked});
  Shown shown(display, locked, by_range ? "" : "viewer-version-unknown");
  ASSERT_TRUE(shown.window_found());
  // The viewer's prompt for the password, once it has read enough to know
  // the lock: a white box in the middle of the viewer, which it dims around
  // it.
  EXPECT_TRUE(shown.shows_all({{{255, 255, 255}, 20000}, {kDimmedViewer, 400000}})) << shown.told();
  EXPECT_EQ(served(shown.told()).stub, by_range);
  // The password typed at once, with no click into the prompt, opens it.
  run({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(shown.window().id), "type", "--delay", "50",
       "parola"});
  run({"/usr/bin/xdotool", "key", "Return"});
  EXPECT_TRUE(shown.shows(support::kSampleColour)) << shown.told();
}

INSTANTIATE_TEST_SUITE_P(Reading, LockedDocument, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "ByRange" : "Whole"; });

}  // namespace
