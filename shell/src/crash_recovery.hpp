#pragma once

#include <chrono>
#include <optional>

namespace shell {

// What a window does when the engine's process for its page dies. Every
// window shares that process, so a document that kills it takes every window
// down with it. The blame goes to the windows that were busy with their
// documents at the time (loading the page, handed a file, or served its
// bytes), since that is when a document does its harm. A window to blame
// loads its page again alone, once no other window is busy, so that a
// further death is told apart; after three deaths it gives up and says so,
// however long each took to come (a document that fills memory may take
// minutes), unless the window had lived kForgiveAfter since the death before.
// A window that was only showing its document loads its page again at once,
// however often the process dies.
class CrashRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxCrashes = 3;
  static constexpr std::chrono::minutes kForgiveAfter{10};
  // How long a window counts as busy after its document last did something:
  // the viewer still parses and draws for a while after the last byte it
  // read, and a loaded machine stretches that while past 3 s.
  static constexpr std::chrono::seconds kBusyFor{10};

  enum class Action { kReload, kReloadAlone, kGiveUp };

  void note_activity(Clock::time_point now) { last_activity_ = now; }
  bool busy(Clock::time_point now) const { return last_activity_ && now - *last_activity_ < kBusyFor; }
  // When the window stops being busy unless its document does more; none
  // if it never was.
  std::optional<Clock::time_point> busy_until() const {
    if (!last_activity_) return std::nullopt;
    return *last_activity_ + kBusyFor;
  }
  Action on_crash(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_activity_;
  std::optional<Clock::time_point> last_crash_;  // of the deaths it was blamed for
  int crashes_ = 0;  // blamed since it was last forgiven
};

}  // namespace shell
