#include "crash_scheduler.hpp"

#include <algorithm>
#include <chrono>

#include "../fatal.hpp"
#include "shell/trace.hpp"

namespace shell {

CrashScheduler::~CrashScheduler() {
  if (timer_ != 0) g_source_remove(timer_);
}

void CrashScheduler::page_died(WebWindow& window) {
  trace("page died " + window.label());
  switch (window.on_page_died()) {
    case CrashRecovery::Action::kReload:
      // A window held back that loads again now has no turn to wait for.
      std::erase(held_, window.label());
      window.reload_after_crash();
      break;
    case CrashRecovery::Action::kReloadAlone:
      trace("page held back " + window.label());
      held_.push_back(window.label());
      if (timer_ == 0) release_next();
      break;
    case CrashRecovery::Action::kGiveUp:
      trace("page given up " + window.label());
      window.show_plain_text(crashed_text_);
      break;
  }
}

void CrashScheduler::release_next() {
  // A window closed meanwhile has nothing to reload.
  std::erase_if(held_, [&](const std::string& label) { return !windows_.contains(label); });
  if (held_.empty()) return;
  const auto now = CrashRecovery::Clock::now();
  CrashRecovery::Clock::time_point idle = now;
  windows_.each([&](const WebWindow& window) {
    if (std::find(held_.begin(), held_.end(), window.label()) != held_.end()) return;
    if (auto until = window.busy_until(); until && *until > idle) idle = *until;
  });
  if (idle <= now) {
    WebWindow* window = windows_.find(held_.front());
    held_.pop_front();
    window->reload_after_crash();
    if (held_.empty()) return;
    // The window just reloaded is busy now; the next waits for it.
    idle = now + CrashRecovery::kBusyFor;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(idle - now);
  timer_ = g_timeout_add(static_cast<guint>(wait.count()) + 1, on_timer, this);
}

gboolean CrashScheduler::on_timer(gpointer data) {
  auto* self = static_cast<CrashScheduler*>(data);
  self->timer_ = 0;
  guard_callback([&] { self->release_next(); });
  return G_SOURCE_REMOVE;
}

}  // namespace shell
