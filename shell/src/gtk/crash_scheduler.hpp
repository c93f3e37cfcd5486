#pragma once

#include <deque>
#include <string>

#include <glib.h>

#include "../crash_recovery.hpp"
#include "process_pool.hpp"
#include "window_registry.hpp"

namespace shell {

// What happens to a window when the engine's process for its page dies (see
// CrashRecovery): its page loads again at once, waits for its turn to load
// in a process of its own once no other window is busy with its document, so
// that a further death is told apart, or gives up with `crashed_text`. UI
// thread only.
class CrashScheduler {
 public:
  CrashScheduler(const WindowRegistry& windows, ProcessPool& processes, std::string crashed_text)
      : windows_(windows), processes_(processes), crashed_text_(std::move(crashed_text)) {}
  CrashScheduler(const CrashScheduler&) = delete;
  CrashScheduler& operator=(const CrashScheduler&) = delete;
  ~CrashScheduler();

  void page_died(WebWindow& window, CrashRecovery::Death death);
  // The window, blamed for a stall of the process that was ended, loads
  // again in a process of its own; blamed the third time, it gives up.
  void blame_for_stall(WebWindow& window);

 private:
  void give_up(WebWindow& window);
  // Sets apart the first window held back if no other is busy now;
  // otherwise looks again when the last of them stops being busy.
  void release_next();
  static gboolean on_timer(gpointer self);

  const WindowRegistry& windows_;
  ProcessPool& processes_;
  std::string crashed_text_;
  std::deque<std::string> held_;  // labels, in the order their pages died
  guint timer_ = 0;
};

}  // namespace shell
