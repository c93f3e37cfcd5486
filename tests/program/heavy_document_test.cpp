// Documents that cost the engine's viewer far more than their size, made by
// the tests' own support code: one page whose one stream inflates to 2 GiB,
// and 100 000 pages. Each costs only its own window: the instance stays
// within its memory bound, the other windows answer their keys, and later
// launches draw their page 1 meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_input.hpp"
#include "heavy_pdfs.hpp"
#include "paths.hpp"
#include "patience.hpp"
#include "process.hpp"
#include "process_tree.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using support::Process;
using support::WindowInfo;

// The engine ends a web process whose own memory passes 1536 MiB (the
// shell's bound) at its next look, up to 5 s later, in which the bomb climbs
// 130 to 350 MiB a second, as fast as the machine inflates it, so 1750 MiB at
// most; the rest of the tree (the program, the network process, the other
// windows' process) is a few hundred MiB. So the whole tree, by its PSS,
// stays below this. Unbounded, the bomb took it past 7 GiB within a minute.
constexpr long kTreeBoundMiB = 4096;

constexpr support::Pixel kAccent{0x14, 0xa3, 0xa8};
constexpr support::Pixel kCardWhite{0xff, 0xff, 0xff};

std::string id(const WindowInfo& window) { return std::to_string(window.id); }

class HeavyDocument : public ::testing::Test {
 protected:
  // The program with the shell's trace, which tells each page's death and
  // stall, and how its window came back.
  void start(std::vector<std::string> documents) {
    documents.insert(documents.begin(), support::switched_vellix_binary());
    vellix.emplace(support::ProcessOptions{documents, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
  }

  void launch_later(const std::string& pdf) {
    Process later({{support::switched_vellix_binary(), pdf}, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
    EXPECT_EQ(later.wait_for_exit(support::kPatience), 0) << later.standard_error();
  }

  std::string told() const { return vellix->standard_error(); }

  // What became of the windows' pages and processes, for the record.
  void print_page_events() const {
    for (const char* kind : {"page ", "process "}) {
      for (const std::string& event : support::events_beginning(told(), kind)) std::printf("%s\n", event.c_str());
    }
  }

  bool shows_page_one(const std::string& title) {
    const std::vector<WindowInfo> found = display.windows_titled(title);
    return found.size() == 1 && display.capture(found.front()).count(support::kSampleColour) > 20000;
  }

  // The about card is the one large white area of an empty window's page.
  bool shows_about_card(const WindowInfo& window) { return display.capture(window).count(kCardWhite, 2) > 50000; }

  support::Display display;
  support::TempDir dir;
  std::optional<Process> vellix;
};

TEST_F(HeavyDocument, AnInflationBombEndsOnItsMessageWithinTheMemoryBound) {
  const std::string bomb = dir.path() + "/bomba.pdf";
  ASSERT_EQ(support::write_inflation_bomb(bomb), "");
  start({bomb});
  ASSERT_TRUE(support::await_window_titled(display, "bomba.pdf — Vellix")) << told();
  ASSERT_TRUE(support::await_events(*vellix, "file stub served to pdf-0", 1)) << told();
  launch_later(support::make_sample_pdf(dir, "öteki.pdf"));

  // For 90 s from the bomb's load, whatever it does meanwhile.
  const auto until = Clock::now() + 90s;
  long most_kib = 0;
  std::string heaviest;
  bool drew = false;
  while (Clock::now() < until) {
    const std::vector<support::ProcessShare> tree = support::weigh_tree(vellix->pid());
    if (const long kib = support::total_pss_kib(tree); kib > most_kib) {
      most_kib = kib;
      heaviest = support::describe(tree);
    }
    drew = drew || shows_page_one("öteki.pdf — Vellix");
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_LT(most_kib / 1024, kTreeBoundMiB) << heaviest;
  std::printf("the tree at its heaviest (KiB):\n%s", heaviest.c_str());
  EXPECT_TRUE(drew || support::wait_until([&] { return shows_page_one("öteki.pdf — Vellix"); })) << told();

  // It died of memory in the shared process and twice in its own, and
  // then said so; the other window came back each time. Each climb to the
  // bound takes a minute or more on a loaded machine.
  EXPECT_TRUE(support::await_events(*vellix, "page given up pdf-0", 1, 10 * support::kPatience))
      << support::count_events(told(), "page died pdf-0") << "\n" << told();
  EXPECT_GE(support::count_events(told(), "page died pdf-0 of memory"), 3u) << told();
  EXPECT_EQ(support::count_events(told(), "page given up pdf-1"), 0u) << told();
  EXPECT_TRUE(support::wait_until([&] { return shows_page_one("öteki.pdf — Vellix"); })) << told();
  EXPECT_TRUE(vellix->running());
  print_page_events();
}

TEST_F(HeavyDocument, AHundredThousandPagesStallOnlyTheirOwnWindow) {
  const std::string big = dir.path() + "/yüz-bin.pdf";
  ASSERT_EQ(support::write_many_pages(big), "");
  start({});
  const std::optional<WindowInfo> first = support::await_window_titled(display, "Vellix");
  ASSERT_TRUE(first) << told();
  support::xdotool({"windowmove", "--sync", id(*first), "1250", "0"});
  ASSERT_TRUE(support::await_colour(display, "Vellix", kAccent, 500)) << told();
  launch_later(big);
  ASSERT_TRUE(support::await_window_titled(display, "yüz-bin.pdf — Vellix")) << told();

  // For 45 s, F1 shows the card, or hides it again, within a few seconds
  // each time; a further launch half way through draws its page 1.
  const auto start_asking = Clock::now();
  const auto until = start_asking + 45s;
  bool card = false;
  bool launched = false;
  Clock::duration slowest{};
  int asked = 0;
  auto press_f1 = [&] {
    support::xdotool({"windowfocus", "--sync", id(*first), "key", "F1"});
    card = !card;
  };
  while (Clock::now() < until) {
    const auto asking = Clock::now();
    std::size_t loads = support::count_events(told(), "page loaded pdf-0");
    std::size_t reloads = support::count_events(told(), "page reloaded pdf-0");
    press_f1();
    ++asked;
    // A page that comes back in a process of its own starts without its
    // card, and never heard the key that the stalled process held: once it
    // has loaded, it is asked again, the time counted from the first asking.
    const auto deadline = asking + 15s;
    bool answered = false;
    while (!answered && Clock::now() < deadline) {
      if (const std::size_t now = support::count_events(told(), "page reloaded pdf-0"); now != reloads) {
        reloads = now;
        card = false;
        support::wait_until([&] { return support::count_events(told(), "page loaded pdf-0") > loads; }, 10s);
        loads = support::count_events(told(), "page loaded pdf-0");
        press_f1();
      }
      answered = shows_about_card(*first) == card;
      if (!answered) std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(answered) << "asked " << asked << " times\n" << told();
    slowest = std::max(slowest, Clock::now() - asking);
    if (!launched && Clock::now() - start_asking > 20s) {
      launch_later(support::make_sample_pdf(dir, "sonraki.pdf"));
      launched = true;
    }
  }
  std::printf("F1 asked %d times, answered within %lld ms at the slowest\n", asked,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count()));
  EXPECT_TRUE(support::wait_until([&] { return shows_page_one("sonraki.pdf — Vellix"); })) << told();
  EXPECT_TRUE(vellix->running());
  print_page_events();
}

}  // namespace
