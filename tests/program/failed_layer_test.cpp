// A layer that keeps documents to themselves that cannot be set up, by a
// switch of the tests' own program: the content filter, made of rules the
// engine cannot compile, or the guard of the engine's viewer, whose hold on
// the viewer's options is taken beforehand. No window then shows its
// document; each says why instead, and so does standard error. The same
// program with every layer in place is the control.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

constexpr const char* kRefusal = "Belge gösterilmedi, çünkü onu bu pencereye kapatan bir güvenlik katmanı kurulamadı: ";
constexpr const char* kFilterFailed = "the content filter could not be made: ";
constexpr const char* kUnguarded = "Belge gösterilmedi, çünkü görüntüleyicinin koruması kurulamadı.";
// The page's accent, which its empty state shows, and the black of text.
constexpr support::Pixel kAccent{0x14, 0xa3, 0xa8};
constexpr support::Pixel kText{0, 0, 0};

struct Case {
  const char* name;
  const char* switches;
  bool refused;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class FailedLayer : public ::testing::TestWithParam<Case> {};

// How many lines of `told` begin with `start`.
std::size_t lines_beginning(const std::string& told, const std::string& start) {
  std::size_t count = 0;
  std::istringstream lines(told);
  for (std::string line; std::getline(lines, line);) count += line.starts_with(start) ? 1 : 0;
  return count;
}

// A later launch, which hands its document over and ends.
void hand_over(const std::string& document) {
  support::Process later({{support::vellix_binary(), document}, {}, {}});
  EXPECT_EQ(later.wait_for_exit(30s), 0) << later.standard_error();
}

bool draws_page_one(support::Display& display, const std::string& title) {
  return support::await_colour(display, title, support::kSampleColour, 20000, 60s);
}

// A window that shows the words it was given, and nothing of the page's.
bool shows_only_words(support::Display& display, const support::WindowInfo& window) {
  return support::wait_until([&] {
    const support::Image shown = display.capture(window);
    return shown.count(kText, 60) > 100 && shown.count(kAccent, 20) == 0 &&
           shown.count(support::kSampleColour, 20) == 0;
  }, 30s);
}

TEST_P(FailedLayer, NoWindowShowsItsDocumentAndEachSaysWhy) {
  const Case& c = GetParam();
  support::TempDir dir;
  support::Display display;
  const std::string first = support::make_sample_pdf(dir, "bir.pdf");
  const std::string later = support::make_sample_pdf(dir, "iki.pdf");
  support::Process instance({{support::switched_vellix_binary(), first}, {{"VELLIX_TEST_SWITCHES", c.switches}}, {}});
  ASSERT_TRUE(support::await_events(instance, "window opened pdf-0")) << instance.standard_error();
  hand_over(later);
  ASSERT_TRUE(support::await_events(instance, "window opened pdf-1")) << instance.standard_error();

  if (!c.refused) {
    EXPECT_TRUE(draws_page_one(display, "bir.pdf — Vellix")) << instance.standard_error();
    EXPECT_TRUE(draws_page_one(display, "iki.pdf — Vellix")) << instance.standard_error();
    EXPECT_EQ(support::count_events(instance, "page refused "), 0u);
    EXPECT_EQ(lines_beginning(instance.standard_error(), kRefusal), 0u);
    EXPECT_EQ(lines_beginning(instance.standard_error(), kUnguarded), 0u);
    return;
  }
  for (const char* label : {"pdf-0", "pdf-1"}) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(support::await_events(instance, std::string("page refused ") + label + ": " + kRefusal + kFilterFailed))
        << instance.standard_error();
  }
  // Said once on standard error, as a line of its own.
  const std::string told = instance.standard_error();
  EXPECT_EQ(lines_beginning(told, std::string(kRefusal) + kFilterFailed), 1u) << told;
  EXPECT_EQ(lines_beginning(told, kRefusal), 1u) << told;

  const std::vector<support::WindowInfo> windows = display.windows_titled("Vellix");
  ASSERT_EQ(windows.size(), 2u) << told;
  for (const support::WindowInfo& window : windows) EXPECT_TRUE(shows_only_words(display, window)) << window.title;
  // Neither page asked for its document, nor was anything served.
  const std::string after = instance.standard_error();
  EXPECT_EQ(support::count_events(after, "file "), 0u) << after;
  EXPECT_TRUE(display.windows_titled("bir.pdf — Vellix").empty());
  EXPECT_TRUE(display.windows_titled("iki.pdf — Vellix").empty());
  EXPECT_TRUE(instance.running());
}

// The guard fails in the viewer's frame: the viewer is stopped before it
// draws, and the page, told, lets it go and shows why.
TEST(FailedLayer, AViewerWhoseGuardCannotBeSetUpShowsNoDocument) {
  support::TempDir dir;
  support::Display display;
  const std::string document = support::make_sample_pdf(dir, "bir.pdf");
  support::Process instance(
      {{support::switched_vellix_binary(), document}, {{"VELLIX_TEST_SWITCHES", "trace,viewer-guard-broken"}}, {}});
  ASSERT_TRUE(support::wait_until([&] { return lines_beginning(instance.standard_error(), kUnguarded) > 0; }, 60s))
      << instance.standard_error();
  const std::optional<support::WindowInfo> window = support::await_window_titled(display, "bir.pdf — Vellix");
  ASSERT_TRUE(window) << instance.standard_error();
  // The page's empty state, with the error, in place of the viewer.
  EXPECT_TRUE(support::await_colour(display, "bir.pdf — Vellix", kAccent, 500)) << instance.standard_error();
  EXPECT_EQ(display.capture(*window).count(support::kSampleColour, 20), 0u);
  EXPECT_TRUE(instance.running());
}

INSTANTIATE_TEST_SUITE_P(Layers, FailedLayer,
                         ::testing::Values(Case{"FilterInPlace", "trace", false},
                                           Case{"FilterThatCannotBeMade", "trace,network-filter-broken", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
