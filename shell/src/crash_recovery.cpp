#include "crash_recovery.hpp"

namespace shell {

CrashRecovery::Action CrashRecovery::on_crash(Clock::time_point now, Death death) {
  const auto span = death == Death::kOutOfMemory ? std::chrono::duration_cast<Clock::duration>(kClimbsFor)
                                                 : std::chrono::duration_cast<Clock::duration>(kBusyFor);
  const bool to_blame = last_activity_ && now - *last_activity_ < span;
  // The window is busy again only once it loads again: a related window's
  // load may bring its process back before then.
  last_activity_.reset();
  return to_blame ? blame(now) : Action::kReload;
}

CrashRecovery::Action CrashRecovery::blame(Clock::time_point now) {
  if (last_blame_ && now - *last_blame_ >= kForgiveAfter) blames_ = 0;
  last_blame_ = now;
  return ++blames_ >= kMaxCrashes ? Action::kGiveUp : Action::kReloadAlone;
}

}  // namespace shell
