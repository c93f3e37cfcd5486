#pragma once

#include <map>
#include <string>

#include "../crash_recovery.hpp"
#include "crash_scheduler.hpp"
#include "process_pool.hpp"
#include "window_registry.hpp"

namespace shell {

// A web process that stops answering holds up every window it shows. Once
// a window's page has kept somebody waiting past AnswerWatch::kAnswerWithin,
// the process ends, and the windows it showed come back in a new one, but
// for the window whose document last did something before the process
// stopped answering: the suspect, which comes back in a process of its own
// (see CrashScheduler::blame_for_stall). A window with a process of its own
// is left to wait, since its stall costs nobody else. UI thread only.
class StallWatch {
 public:
  StallWatch(const WindowRegistry& windows, ProcessPool& processes, CrashScheduler& crashes)
      : windows_(windows), processes_(processes), crashes_(crashes) {}
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

  // `asked`: when the asking that went unanswered began.
  void responsiveness_changed(const WebWindow& window, bool answers, CrashRecovery::Clock::time_point asked);
  void forget(const std::string& label) { waiting_since_.erase(label); }

 private:
  void stalled(const std::string& label);

  const WindowRegistry& windows_;
  ProcessPool& processes_;
  CrashScheduler& crashes_;
  // Windows whose page has not answered, since when.
  std::map<std::string, CrashRecovery::Clock::time_point, std::less<>> waiting_since_;
};

}  // namespace shell
