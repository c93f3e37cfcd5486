// Many documents opened by later launches and closed again, in rounds, with
// the instance's first window open throughout: every launch ends with status
// 0 and its window shows its page 1; the instance's own process holds about
// what it held after the first round, and so does the instance's whole tree
// (the engine's web and network processes, the sandbox's helpers) once the
// engine's first web process has taken its share of windows; the instance
// ends with status 0 once its last window closes. The tree is weighed once
// idle, fresh and after each round, and each process's share is printed.
//   VELLIX_SOAK_ROUNDS and VELLIX_SOAK_WINDOWS set a longer run (10 x 10),
//   which also runs the control: every window in one process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "files.hpp"
#include "paths.hpp"
#include "proc.hpp"
#include "process.hpp"
#include "process_turns.hpp"
#include "process_tree.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : fallback;
}

// The instance's open descriptors, less the files the engine opens once, some
// time into a run, to watch the system's memory (/proc and /sys files).
int descriptors(pid_t pid) {
  int count = 0;
  for (const std::string& target : support::descriptor_targets(pid)) {
    if (!target.starts_with("/proc/") && !target.starts_with("/sys/")) ++count;
  }
  return count;
}

bool shows_page_1(support::Display& display, const std::string& title) {
  const auto windows = display.windows_titled(title);
  return windows.size() == 1 && display.capture(windows.front()).count(support::kSampleColour) > 20000;
}

// The program's windows, with how much of the sample's colour each shows.
std::string seen(support::Display& display) {
  std::string text;
  for (const support::WindowInfo& window : display.windows()) {
    text += window.title + " at " + std::to_string(window.x) + "," + std::to_string(window.y) + ": " +
            std::to_string(display.capture(window).count(support::kSampleColour)) + " pixels of page 1's colour\n";
  }
  return text;
}

struct Weighing {
  std::vector<support::ProcessShare> tree;
  int descriptors = 0;
};

struct SoakResult {
  pid_t instance = 0;
  Weighing fresh;                // the instance's one window, before any round
  std::vector<Weighing> rounds;  // after each round, its windows closed again
};

// Starts `binary` with `env` on one document, then opens `per_round`
// documents by later launches, one after another, each until it shows its
// page 1, and closes them again, `rounds` times; weighs the instance's tree
// once it is idle, before the first round and after each.
void soak(const std::string& binary, const std::vector<std::pair<std::string, std::string>>& env, int rounds,
          int per_round, SoakResult& result) {
  support::TempDir dir;
  const std::string first = support::make_sample_pdf(dir, "a.pdf");
  const std::string bytes = support::read_bytes(first);
  support::Display display;
  support::Process instance({{binary, first}, env, {}});
  result.instance = instance.pid();
  ASSERT_TRUE(support::wait_until([&] { return shows_page_1(display, "a.pdf — Vellix"); }, 60s))
      << instance.standard_error();

  auto weigh = [&](const char* when) {
    const auto tree = support::weigh_tree_once_idle(instance.pid());
    EXPECT_TRUE(tree.has_value()) << "the instance was not idle " << when;
    Weighing weighing{tree.value_or(support::weigh_tree(instance.pid())), descriptors(instance.pid())};
    std::printf("%s:\n%s", when, support::describe(weighing.tree).c_str());
    std::fflush(stdout);
    return weighing;
  };
  result.fresh = weigh("fresh, one window");

  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE(round);
    std::vector<double> page_1_ms;
    for (int i = 0; i < per_round; ++i) {
      const std::string name = "r" + std::to_string(round) + "-" + std::to_string(i) + ".pdf";
      const std::string pdf = dir.write(name, bytes);
      const auto start = Clock::now();
      support::Process later({{binary, pdf}, env, {}});
      EXPECT_EQ(later.wait_for_exit(30s), 0) << later.standard_error();
      // The newest window is mapped above the others, so all of it shows.
      ASSERT_TRUE(support::wait_until([&] { return shows_page_1(display, name + " — Vellix"); }, 60s))
          << name << "\n" << seen(display) << instance.standard_error();
      page_1_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    for (const support::WindowInfo& window : display.windows()) {
      if (window.title != "a.pdf — Vellix") display.request_close(window);
    }
    ASSERT_TRUE(support::wait_until([&] { return display.windows().size() == 1; }, 30s));
    ASSERT_TRUE(instance.running());
    std::sort(page_1_ms.begin(), page_1_ms.end());
    const std::string when = "after round " + std::to_string(round) + " (its page 1 in " +
                             std::to_string(static_cast<int>(page_1_ms[page_1_ms.size() / 2])) + " ms, median)";
    result.rounds.push_back(weigh(when.c_str()));
  }

  // The instance refuses a window whose label repeats one in use, and says
  // so; that it said nothing, and that every round's windows all appeared,
  // shows that each window had a label of its own.
  EXPECT_EQ(instance.standard_error().find("Pencere açılamadı"), std::string::npos) << instance.standard_error();
  // GLib says so when a closed window's objects are used after they went.
  EXPECT_EQ(instance.standard_error().find("CRITICAL"), std::string::npos) << instance.standard_error();
  ASSERT_EQ(display.windows_titled("a.pdf — Vellix").size(), 1u);
  display.request_close(display.windows_titled("a.pdf — Vellix").front());
  EXPECT_EQ(instance.wait_for_exit(30s), 0) << instance.standard_error();
}

double growth(long from, long to) {
  return static_cast<double>(to) / static_cast<double>(from) - 1.0;
}

// The engine's web process keeps some of what each window used; the shell
// lets a process take only so many windows, and the process ends, with what
// it kept, once its last window has gone. The instance's first window stays
// open throughout, and with it the first process, which is full once that
// many windows have been made in it. From the round in which it is full on,
// the tree keeps its size.
constexpr int kWindowsPerProcess = shell::ProcessTurns::kWindowsPerProcess;

// The first round after which the first process is full: the round whose
// windows, with the first window, add up to a process's share.
int first_full_round(int per_round) {
  return (kWindowsPerProcess - 1 + per_round - 1) / per_round;
}

#ifndef __SANITIZE_ADDRESS__
const support::ProcessShare* instance_share(const Weighing& weighing, pid_t instance) {
  for (const support::ProcessShare& process : weighing.tree) {
    if (process.pid == instance) return &process;
  }
  return nullptr;
}

// How much the tree's own memory grew from the round in which the first
// process was full to the last; none when that round is the last.
std::optional<double> steady_growth(const SoakResult& result, int per_round) {
  const int from = first_full_round(per_round);
  if (from >= static_cast<int>(result.rounds.size())) return std::nullopt;
  const long then = support::total_own_kib(result.rounds[static_cast<std::size_t>(from - 1)].tree);
  const long last = support::total_own_kib(result.rounds.back().tree);
  const double grown = growth(then, last);
  std::printf("the tree's own memory: %ld KiB after round %d, %ld KiB after round %zu: %+.1f %%\n", then, from, last,
              result.rounds.size(), 100 * grown);
  return grown;
}
#endif

TEST(Soak, WindowsComeAndGoAndTheInstanceKeepsItsSize) {
  const int rounds = setting("VELLIX_SOAK_ROUNDS", 3);
  const int per_round = setting("VELLIX_SOAK_WINDOWS", 5);
  SoakResult result;
  ASSERT_NO_FATAL_FAILURE(soak(support::vellix_binary(), {}, rounds, per_round, result));
  ASSERT_EQ(result.rounds.size(), static_cast<std::size_t>(rounds));
  const Weighing& last = result.rounds.back();
  // Windows leave nothing of theirs behind in the instance's own process: no
  // descriptor, and no memory beyond what the allocator keeps. From the round
  // in which the first process is full, the shell also keeps a process ready,
  // with its connection to the instance.
  const std::size_t full = static_cast<std::size_t>(std::min(first_full_round(per_round), rounds)) - 1;
  EXPECT_LE(last.descriptors, result.rounds[full].descriptors + 2);
#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer holds freed memory back, up to 256 MB of it, to catch a
  // late use, so there the size tells nothing; its leak check at the
  // instance's end stands in.
  const Weighing& first = result.rounds.front();
  const support::ProcessShare* first_instance = instance_share(first, result.instance);
  ASSERT_NE(first_instance, nullptr);
  for (const Weighing& weighing : result.rounds) {
    const support::ProcessShare* now = instance_share(weighing, result.instance);
    ASSERT_NE(now, nullptr);
    // Its own memory moves by several MiB from weighing to weighing: 35 to
    // 47 MiB over 10 rounds of 10.
    EXPECT_LT(now->own_kib, first_instance->own_kib + 16 * 1024) << "after round " << &weighing - &first + 1;
  }
  // The whole tree, the engine's processes included.
  const auto grown = steady_growth(result, per_round);
  ASSERT_TRUE(grown.has_value()) << "too few rounds to see the first process full";
  EXPECT_LT(*grown, 0.15);
#endif
}

// The control: with every window in the one first process, as the shell had
// it before, the tree grows by what each window left behind. The engine
// collects now and then, which moves a single weighing by as much as the
// growth (152 to 378 MiB from one round to the next, measured), so the
// control compares the lowest weighing of the later rounds with the lowest
// of the earlier ones: what stays even after a collection. The growth is
// plain only over the long form (10 rounds of 10), so the control runs only
// where VELLIX_SOAK_ROUNDS asks for a long run.
TEST(Soak, InOneProcessForEveryWindowTheTreeGrows) {
  if (std::getenv("VELLIX_SOAK_ROUNDS") == nullptr) GTEST_SKIP() << "the control runs with the long form only";
  const int rounds = setting("VELLIX_SOAK_ROUNDS", 10);
  const int per_round = setting("VELLIX_SOAK_WINDOWS", 10);
  ASSERT_GE(rounds, 4);
  SoakResult result;
  ASSERT_NO_FATAL_FAILURE(
      soak(support::switched_vellix_binary(), {{"VELLIX_TEST_SWITCHES", "one-web-process"}}, rounds, per_round, result));
  auto lowest = [&](std::size_t from, std::size_t to) {
    long low = std::numeric_limits<long>::max();
    for (std::size_t round = from; round < to; ++round) low = std::min(low, support::total_own_kib(result.rounds[round].tree));
    return low;
  };
  const std::size_t half = result.rounds.size() / 2;
  const long earlier = lowest(0, half);
  const long later = lowest(half, result.rounds.size());
  std::printf("the tree's own memory at its lowest: %ld KiB in rounds 1 to %zu, %ld KiB in rounds %zu to %zu: %+.1f %%\n",
              earlier, half, later, half + 1, result.rounds.size(), 100 * growth(earlier, later));
  EXPECT_GT(growth(earlier, later), 0.15);
}

}  // namespace
