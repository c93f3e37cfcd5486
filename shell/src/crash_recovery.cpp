#include "crash_recovery.hpp"

namespace shell {

CrashRecovery::Action CrashRecovery::on_crash(Clock::time_point now) {
  // The window is busy again only once it loads again: a related window's
  // load may bring its process back before then.
  const bool was_busy = busy(now);
  last_activity_.reset();
  if (!was_busy) return Action::kReload;
  crashes_.push_back(now);
  while (!crashes_.empty() && now - crashes_.front() >= kWithin) crashes_.pop_front();
  return static_cast<int>(crashes_.size()) >= kMaxCrashes ? Action::kGiveUp : Action::kReloadAlone;
}

}  // namespace shell
