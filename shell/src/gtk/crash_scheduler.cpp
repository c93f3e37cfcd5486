#include "crash_scheduler.hpp"

#include <algorithm>
#include <chrono>

#include "../fatal.hpp"
#include "shell/trace.hpp"

namespace shell {

CrashScheduler::~CrashScheduler() {
  if (timer_ != 0) g_source_remove(timer_);
}

void CrashScheduler::page_died(WebWindow& window, CrashRecovery::Death death) {
  const bool by_memory = death == CrashRecovery::Death::kOutOfMemory;
  trace("page died " + window.label() + (by_memory ? " of memory" : ""));
  switch (window.on_page_died(death)) {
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
      give_up(window);
      break;
  }
}

void CrashScheduler::blame_for_stall(WebWindow& window) {
  if (window.on_stall() == CrashRecovery::Action::kGiveUp) return give_up(window);
  trace("page set apart " + window.label() + " after a stall");
  processes_.set_apart(window);
}

void CrashScheduler::release_next() {
  // A window closed meanwhile has nothing to reload.
  std::erase_if(held_, [&](const std::string& label) { return !windows_.contains(label); });
  if (held_.empty()) return;
  const auto now = CrashRecovery::Clock::now();
  CrashRecovery::Clock::time_point idle = now;
  windows_.each([&](const WebWindow& window) {
    if (std::find(held_.begin(), held_.end(), window.label()) != held_.end()) return;
    const auto active = window.last_document_activity();
    if (active && *active + CrashRecovery::kBusyFor > idle) idle = *active + CrashRecovery::kBusyFor;
  });
  if (idle <= now) {
    WebWindow* window = windows_.find(held_.front());
    held_.pop_front();
    trace("page set apart " + window->label());
    processes_.set_apart(*window);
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

void CrashScheduler::give_up(WebWindow& window) {
  trace("page given up " + window.label());
  // Out of any process another window may join; its own may have died
  // or may not answer, so the text is shown in a new one.
  processes_.left(window.label());
  window.move_to_process(nullptr);
  window.show_plain_text(crashed_text_);
}

}  // namespace shell
