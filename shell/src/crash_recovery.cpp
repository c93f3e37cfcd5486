#include "crash_recovery.hpp"

namespace shell {

CrashRecovery::Action CrashRecovery::on_crash(Clock::time_point now) {
  if (!busy(now)) return Action::kReload;
  crashes_.push_back(now);
  while (!crashes_.empty() && now - crashes_.front() >= kWithin) crashes_.pop_front();
  return static_cast<int>(crashes_.size()) >= kMaxCrashes ? Action::kGiveUp : Action::kReloadAlone;
}

}  // namespace shell
