// The engine's one process for every window dies, as by a crash or for want
// of memory, in the whole program: each window comes back with the document
// it showed then, and a document that kills the process whenever it loads
// ends on the crash text while the other windows come back every time.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "desktop_input.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "process_tree.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::Display;
using support::Process;
using support::WindowInfo;
using support::xdotool;

// A window that offers files for dragging (drag_source.cpp).
constexpr const char* kDragSource = HELPER_PROGRAM;

std::string id(const WindowInfo& window) { return std::to_string(window.id); }

class Recovery : public ::testing::Test {
 protected:
  // The program with the shell's trace, which tells each page's death and
  // reload, and each document the file scheme serves to a window. Every
  // window is made at its launch, unless `switches` say otherwise, so that
  // each first load is a new embed's.
  void start(const std::string& pdf, const std::string& switches = "trace,no-window-ahead") {
    vellix.emplace(support::ProcessOptions{
        {support::switched_vellix_binary(), pdf}, {{"VELLIX_TEST_SWITCHES", switches}}, {}});
  }

  // A later launch, which hands `pdf` to the running instance and ends.
  void launch_later(const std::string& pdf) {
    Process later({{support::switched_vellix_binary(), pdf}, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
    EXPECT_EQ(later.wait_for_exit(30s), 0) << later.standard_error();
  }

  std::string told() const { return vellix->standard_error(); }

  // What the shell told of the windows' pages, for a failure's message.
  std::string page_events() const {
    std::string events;
    for (const std::string& event : support::events_beginning(told(), "page ")) events += event + "\n";
    return events;
  }

  // Where `line` is first told at or after `from`, once it is.
  std::optional<std::size_t> await_told(const std::string& line, std::size_t from, std::chrono::seconds timeout = 60s) {
    std::size_t at = std::string::npos;
    if (!support::wait_until([&] { return (at = told().find("shell: " + line, from)) != std::string::npos; }, timeout)) {
      ADD_FAILURE() << "not told: " << line << "\n" << page_events();
      return std::nullopt;
    }
    return at;
  }

  std::optional<WindowInfo> await_window(const std::string& title) {
    std::vector<WindowInfo> found;
    if (!support::wait_until([&] { return (found = display.windows_titled(title)).size() == 1; })) return std::nullopt;
    return found.front();
  }

  bool shows(const WindowInfo& window, support::Pixel colour) {
    return display.capture(window).count(colour) > 10000;
  }

  // Kills every web process of the instance and waits until they are gone.
  void kill_web_processes() {
    std::vector<pid_t> processes;
    ASSERT_TRUE(support::wait_until([&] { return !(processes = support::web_processes_of(vellix->pid())).empty(); }));
    for (pid_t pid : processes) ASSERT_EQ(kill(pid, SIGKILL), 0);
    EXPECT_TRUE(support::wait_until([&] {
      for (pid_t pid : support::web_processes_of(vellix->pid())) {
        for (pid_t killed : processes) {
          if (pid == killed) return false;
        }
      }
      return true;
    }));
  }

  Display display;
  support::TempDir dir;
  std::optional<Process> vellix;
};

// The document that a window was given by a drop, after it was made with
// another, is the one it shows again; so does a window of a later launch.
TEST_F(Recovery, EveryWindowComesBackWithTheDocumentItShowed) {
  const std::string first = support::make_sample_pdf(dir, "ilk.pdf");
  const std::string dropped = support::make_sample_pdf(dir, "bırakılan.pdf", {"1", "--green-last"});
  const std::string other = support::make_sample_pdf(dir, "öteki.pdf");
  start(first);
  auto a = await_window("ilk.pdf — Vellix");
  ASSERT_TRUE(a) << told();
  launch_later(other);
  auto b = await_window("öteki.pdf — Vellix");
  ASSERT_TRUE(b) << told();
  xdotool({"windowmove", "--sync", id(*b), "1250", "0"});
  ASSERT_TRUE(support::wait_until([&] { return shows(*a, support::kSampleColour); }));

  support::drag_files_onto(display, kDragSource, *a, {dropped});
  a = await_window("bırakılan.pdf — Vellix");
  ASSERT_TRUE(a) << told();
  ASSERT_TRUE(support::wait_until([&] { return shows(*a, support::kSampleLastColour); }));
  b = await_window("öteki.pdf — Vellix");
  ASSERT_TRUE(b);
  ASSERT_TRUE(support::wait_until([&] { return shows(*b, support::kSampleColour); }));

  const std::size_t mark = told().size();
  kill_web_processes();
  // Each page is loaded again and hands its viewer the document again; the
  // viewer's stub is what the file scheme serves a document's own load.
  const auto a_back = await_told("page reloaded pdf-0 showing " + dropped, mark);
  const auto b_back = await_told("page reloaded pdf-1 showing " + other, mark);
  ASSERT_TRUE(a_back && b_back);
  ASSERT_TRUE(await_told("file stub served to pdf-0", *a_back));
  ASSERT_TRUE(await_told("file stub served to pdf-1", *b_back));
  EXPECT_TRUE(support::wait_until([&] {
    const auto titled = display.windows_titled("bırakılan.pdf — Vellix");
    if (titled.size() != 1) return false;
    const support::Image screen = display.capture(titled.front());
    return screen.count(support::kSampleLastColour) > 10000 && screen.count(support::kSampleColour) == 0;
  })) << told().substr(mark);
  EXPECT_TRUE(display.windows_titled("ilk.pdf — Vellix").empty());
  EXPECT_TRUE(support::wait_until([&] {
    const auto titled = display.windows_titled("öteki.pdf — Vellix");
    return titled.size() == 1 && shows(titled.front(), support::kSampleColour);
  })) << told().substr(mark);
}

// A window made ahead of later launches has nothing to bring back: as its
// process dies it goes, blamed for nothing, and another is made, which the
// next later launch takes.
TEST_F(Recovery, AWindowMadeAheadIsMadeAgainOnceItsProcessDies) {
  const std::string first = support::make_sample_pdf(dir, "ilk.pdf");
  const std::string later = support::make_sample_pdf(dir, "sonraki.pdf", {"1", "--green-last"});
  start(first, "trace");
  ASSERT_TRUE(await_told("file load held for ahead-0", 0));
  const std::size_t mark = told().size();
  kill_web_processes();
  ASSERT_TRUE(await_told("window made ahead let go ahead-0 as its page died", mark));
  ASSERT_TRUE(await_told("page reloaded pdf-0 showing " + first, mark));
  ASSERT_TRUE(await_told("file load held for ahead-1", mark));
  launch_later(later);
  ASSERT_TRUE(await_told("held file load given to pdf-1", mark));
  EXPECT_TRUE(support::wait_until([&] {
    const auto titled = display.windows_titled("sonraki.pdf — Vellix");
    return titled.size() == 1 && shows(titled.front(), support::kSampleLastColour);
  })) << page_events();
  EXPECT_EQ(support::count_events(told(), "page died ahead-"), 0u) << page_events();
}

// The test kills every web process whenever the bad document is handed to
// its viewer. Its window is to blame each time: it loads again in a process
// of its own, and after the third death shows the crash text; every other
// window comes back with its document after every death.
class BadDocument : public Recovery, public ::testing::WithParamInterface<int> {};

TEST_P(BadDocument, EndsOnTheCrashTextWhileTheOtherWindowsComeBackEveryTime) {
  const int windows = GetParam();
  const std::string bad_label = "pdf-" + std::to_string(windows - 1);
  // Side by side, each small enough that all are seen at once.
  auto place = [&](const WindowInfo& window, int i) {
    xdotool({"windowsize", "--sync", id(window), "800", "600", "windowmove", "--sync", id(window),
             std::to_string(i % 3 * 860), std::to_string(i / 3 * 680)});
  };
  std::vector<std::string> titles;
  for (int i = 0; i + 1 < windows; ++i) {
    const std::string name = "iyi-" + std::to_string(i) + ".pdf";
    const std::string pdf = support::make_sample_pdf(dir, name);
    titles.push_back(name + " — Vellix");
    if (i == 0) start(pdf);
    else launch_later(pdf);
    auto window = await_window(titles.back());
    ASSERT_TRUE(window) << told();
    place(*window, i);
  }
  const std::string bad = support::make_sample_pdf(dir, "bozuk.pdf", {"1", "--green-last"});
  const std::size_t opened = told().size();
  launch_later(bad);
  auto bad_window = await_window("bozuk.pdf — Vellix");
  ASSERT_TRUE(bad_window);
  place(*bad_window, windows - 1);

  auto others_show_their_documents = [&] {
    for (const std::string& title : titles) {
      const auto window = display.windows_titled(title);
      if (window.size() != 1 || !shows(window.front(), support::kSampleColour)) return false;
    }
    return true;
  };
  // Killed as soon as it is handed to the viewer, each time, whatever the
  // other windows are doing meanwhile.
  std::vector<std::size_t> deaths;
  std::size_t load_from = opened;
  while (deaths.size() < 3) {
    ASSERT_TRUE(await_told("file stub served to " + bad_label, load_from, 120s)) << deaths.size();
    deaths.push_back(told().size());
    kill_web_processes();
    ASSERT_TRUE(await_told("page died " + bad_label, deaths.back())) << deaths.size();
    if (deaths.size() < 3) {
      // Once the other windows are done with their documents, in a process
      // of its own.
      ASSERT_TRUE(await_told("page set apart " + bad_label, deaths.back()));
      const auto again = await_told("page reloaded " + bad_label, deaths.back(), 120s);
      ASSERT_TRUE(again) << deaths.size();
      load_from = *again;
    }
  }
  EXPECT_TRUE(await_told("page given up " + bad_label, deaths.back()));
  // Every other window loaded its document again after every death.
  for (std::size_t death = 0; death < deaths.size(); ++death) {
    for (int i = 0; i + 1 < windows; ++i) {
      const auto back = await_told("page reloaded pdf-" + std::to_string(i) + " showing", deaths[death], 120s);
      EXPECT_TRUE(back && await_told("file stub served to pdf-" + std::to_string(i), *back)) << death << " " << i;
    }
  }
  EXPECT_TRUE(support::wait_until(others_show_their_documents)) << page_events();
  EXPECT_EQ(support::count_events(told(), "page given up "), 1u) << page_events();
  const auto given_up = display.windows_titled("bozuk.pdf — Vellix");
  ASSERT_EQ(given_up.size(), 1u);
  EXPECT_TRUE(support::wait_until([&] { return display.capture(given_up.front()).count(support::kSampleLastColour) == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Windows, BadDocument, ::testing::Values(2, 5),
                         [](const auto& test) { return std::to_string(test.param) + "Windows"; });

}  // namespace
