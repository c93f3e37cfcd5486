#pragma once

#include <chrono>
#include <deque>

namespace shell {

// What a window does when the engine's process for its page dies: it loads
// the page again, unless that keeps happening, when reloading would only
// loop; then it gives up and says so.
class CrashRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxCrashes = 3;
  static constexpr std::chrono::seconds kWithin{60};

  enum class Action { kReload, kGiveUp };
  Action on_crash(Clock::time_point now);

 private:
  std::deque<Clock::time_point> crashes_;
};

}  // namespace shell
