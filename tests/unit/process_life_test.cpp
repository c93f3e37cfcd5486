// What keeps the windows going as processes come and go: which window is to
// blame when the engine's process dies, how many windows a process takes,
// which events reach which page, and how a broken invariant ends the process.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "crash_recovery.hpp"
#include "event_subscriptions.hpp"
#include "fatal.hpp"
#include "process_turns.hpp"

namespace {

TEST(EventSubscriptions, ReachEveryWindowOrTheirOwn) {
  using Scope = shell::EventSubscriptions::Scope;
  shell::EventSubscriptions page;  // the page of window "b"
  page.listen("everywhere", Scope::kEverywhere);
  page.listen("own", Scope::kOwnWindow);
  const struct {
    const char* event;
    const char* source;
    bool heard;
  } cases[] = {
      {"everywhere", "a", true}, {"everywhere", "b", true}, {"everywhere", "", true},
      {"own", "b", true},        {"own", "a", false},       {"own", "", false},
      {"other", "b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " from " + c.source);
    EXPECT_EQ(page.wants(c.event, c.source, "b"), c.heard);
  }
  page.unlisten("own", Scope::kEverywhere);
  EXPECT_TRUE(page.wants("own", "b", "b"));
  page.unlisten("own", Scope::kOwnWindow);
  EXPECT_FALSE(page.wants("own", "b", "b"));
}

// A window busy with its document when the process dies is to blame: it
// loads again in a process of its own, and gives up after three such deaths
// however slow, unless it lived long enough between them to be forgiven. A
// death by memory blames the windows busy within the climb to the bound. A
// window that was only showing its document reloads at once, every time.
TEST(CrashRecovery, BlamesTheWindowsBusyWithTheirDocumentsOnly) {
  using namespace std::chrono_literals;
  using Action = shell::CrashRecovery::Action;
  using Death = shell::CrashRecovery::Death;
  using Recovery = shell::CrashRecovery;
  const auto start = Recovery::Clock::time_point{} + 1h;
  const auto kAlone = Action::kReloadAlone;
  const auto kForgiven = Recovery::kForgiveAfter + 1s;
  const struct {
    const char* name;
    Death death;
    std::chrono::seconds after;  // since its document last did something
    std::chrono::seconds apart;  // between the deaths
    std::vector<Action> actions;
  } cases[] = {
      {"crashes while loading", Death::kCrash, 1s, 10s, {kAlone, kAlone, Action::kGiveUp}},
      // A document that takes minutes to kill its process is given up all
      // the same; a window that lived long enough since its last death is
      // forgiven.
      {"crashes minutes apart", Death::kCrash, 1s, 240s, {kAlone, kAlone, Action::kGiveUp}},
      {"crashes long apart", Death::kCrash, 1s, kForgiven, {kAlone, kAlone, kAlone, kAlone}},
      {"crashes after the busy time", Death::kCrash, Recovery::kBusyFor, 10s, {Action::kReload, Action::kReload}},
      {"memory, a minute after", Death::kOutOfMemory, 60s, 90s, {kAlone, kAlone, Action::kGiveUp}},
      {"memory, long after", Death::kOutOfMemory, Recovery::kClimbsFor, 10s, {Action::kReload, Action::kReload}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recovery recovery;
    std::vector<Action> actions;
    for (std::size_t i = 0; i < c.actions.size(); ++i) {
      const auto load = start + static_cast<int>(i) * c.apart;
      recovery.note_activity(load);
      actions.push_back(recovery.on_crash(load + c.after, c.death));
    }
    EXPECT_EQ(actions, c.actions);
    EXPECT_EQ(recovery.set_apart(), c.actions.front() != Action::kReload);
  }

  Recovery showing;
  EXPECT_EQ(showing.on_crash(start), Action::kReload);  // never busy at all
  showing.note_activity(start);
  EXPECT_TRUE(showing.busy(start + Recovery::kBusyFor - 1ms));
  for (int i = 1; i <= 10; ++i) {
    EXPECT_FALSE(showing.busy(start + Recovery::kBusyFor + i * 1s));
    EXPECT_EQ(showing.on_crash(start + Recovery::kBusyFor + i * 1s), Action::kReload) << i;
  }
  EXPECT_FALSE(showing.set_apart());
}

// A death ends the window's busy time: a related window's load may bring
// its process back before its own, and a death before its own load is none
// of its doing. A stall blamed on it counts as a death does.
TEST(CrashRecovery, BlamesAWindowAgainOnlyOnceItHasLoadedAgain) {
  using namespace std::chrono_literals;
  using Action = shell::CrashRecovery::Action;
  const auto start = shell::CrashRecovery::Clock::time_point{} + 1h;
  shell::CrashRecovery recovery;
  recovery.note_activity(start);
  EXPECT_EQ(recovery.on_crash(start + 1s), Action::kReloadAlone);
  EXPECT_FALSE(recovery.busy(start + 1s));
  EXPECT_EQ(recovery.on_crash(start + 2s), Action::kReload);
  recovery.note_activity(start + 3s);
  EXPECT_EQ(recovery.on_crash(start + 4s), Action::kReloadAlone);
  recovery.note_activity(start + 5s);
  EXPECT_EQ(recovery.on_crash(start + 6s), Action::kGiveUp);

  shell::CrashRecovery stalled;
  EXPECT_FALSE(stalled.set_apart());
  EXPECT_EQ(stalled.on_stall(start), Action::kReloadAlone);
  EXPECT_TRUE(stalled.set_apart());
  stalled.note_activity(start + 1s);
  EXPECT_EQ(stalled.on_crash(start + 2s), Action::kReloadAlone);
  EXPECT_EQ(stalled.on_stall(start + 3s), Action::kGiveUp);
}

// A web process takes ten windows in its life, then the next window starts
// a process of its own; so does a window whose process has no window left.
TEST(ProcessTurns, AProcessTakesTenWindowsAndNoneAfterItsLast) {
  shell::ProcessTurns turns;
  std::vector<int> joined;
  for (int window = 0; window < 21; ++window) {
    EXPECT_EQ(turns.one_has_filled(), window >= 10) << window;
    const bool starts = turns.starts_process(window > 0);
    EXPECT_EQ(starts, window % 10 == 0) << window;
    joined.push_back(turns.current());
  }
  EXPECT_EQ(joined.front(), 1);
  EXPECT_EQ(joined[9], 1);
  EXPECT_EQ(joined[10], 2);
  EXPECT_EQ(joined[20], 3);
  // Its windows all closed, the current process ends: the next starts anew.
  EXPECT_TRUE(turns.starts_process(false));
  EXPECT_EQ(turns.current(), 4);
  EXPECT_FALSE(turns.starts_process(true));
  EXPECT_EQ(turns.current(), 4);
}

TEST(GuardCallback, AnExceptionEndsTheProcessWithOneLine) {
  EXPECT_DEATH(shell::guard_callback([] { throw std::runtime_error("kırık değişmez"); }), "^fatal: kırık değişmez\n$");
}

}  // namespace
