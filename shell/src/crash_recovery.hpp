#pragma once

#include <chrono>
#include <optional>

namespace shell {

// What a window does when the engine's process for its page dies or stops
// answering. Windows share that process, so a document that kills or stalls
// it takes every window of it down. The blame goes to the windows that were
// busy with their documents at the time (loading the page, handed a file, or
// served its bytes), since that is when a document does its harm; for a
// death by memory, which a document may climb to for a minute or more after
// the shell last saw it do anything, to those busy within kClimbsFor. A
// window blamed loads again in a process of its own, so that its next death
// or stall costs no other window; blamed the third time it gives up and says
// so, however long each death took to come (a document that fills memory may
// take minutes), unless the window had lived kForgiveAfter since the blame
// before. A window that was only showing its document loads its page again
// at once, however often the process dies.
class CrashRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxCrashes = 3;
  static constexpr std::chrono::minutes kForgiveAfter{10};
  // How long a window counts as busy after its document last did something:
  // the viewer still parses and draws for a while after the last byte it
  // read, and a loaded machine stretches that while past 3 s.
  static constexpr std::chrono::seconds kBusyFor{10};
  // The bomb of the tests (2 GiB inflated from 2 MB) reaches the memory
  // bound 10 to 30 s after its last byte is served, on a loaded machine.
  static constexpr std::chrono::seconds kClimbsFor{120};

  enum class Action { kReload, kReloadAlone, kGiveUp };
  enum class Death { kCrash, kOutOfMemory };

  void note_activity(Clock::time_point now) { last_activity_ = now; }
  bool busy(Clock::time_point now) const { return last_activity_ && now - *last_activity_ < kBusyFor; }
  // When its document last did something; none if it never did, or not
  // since the last death.
  std::optional<Clock::time_point> last_activity() const { return last_activity_; }
  Action on_crash(Clock::time_point now, Death death = Death::kCrash);
  // Blamed for its process's stall, which counts as a death: kReloadAlone
  // or kGiveUp.
  Action on_stall(Clock::time_point now) { return blame(now); }
  // Whether it has been blamed, and so keeps a process of its own.
  bool set_apart() const { return last_blame_.has_value(); }

 private:
  Action blame(Clock::time_point now);

  std::optional<Clock::time_point> last_activity_;
  std::optional<Clock::time_point> last_blame_;
  int blames_ = 0;  // since it was last forgiven
};

}  // namespace shell
