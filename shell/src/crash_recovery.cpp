#include "crash_recovery.hpp"

namespace shell {

CrashRecovery::Action CrashRecovery::on_crash(Clock::time_point now) {
  // The window is busy again only once it loads again: a related window's
  // load may bring its process back before then.
  const bool was_busy = busy(now);
  last_activity_.reset();
  if (!was_busy) return Action::kReload;
  if (last_crash_ && now - *last_crash_ >= kForgiveAfter) crashes_ = 0;
  last_crash_ = now;
  return ++crashes_ >= kMaxCrashes ? Action::kGiveUp : Action::kReloadAlone;
}

}  // namespace shell
