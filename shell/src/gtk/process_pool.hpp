#pragma once

#include <map>
#include <string>
#include <vector>

#include <webkit/webkit.h>

#include "../process_turns.hpp"
#include "web_context.hpp"
#include "window_registry.hpp"

namespace shell {

// The engine's web processes that the windows share. Every page is of the one
// application origin, so windows share a process: a further window costs a
// page, not a process. A process takes only so many windows in its life (see
// ProcessTurns); once one has filled, a process is kept ready, a view of
// nothing in no window, so that the window that starts the next one waits
// for no process to start. UI thread only.
class ProcessPool {
 public:
  ProcessPool(const WebEngine& engine, int windows_per_process);
  ProcessPool(const ProcessPool&) = delete;
  ProcessPool& operator=(const ProcessPool&) = delete;
  ~ProcessPool();

  // The view whose process a new window is to join, or null for a process of
  // its own; then placed() once the window exists.
  WebKitWebView* place(const WindowRegistry& windows);
  void placed(const std::string& label);
  // Whether a new window would join a process that has a window open.
  bool would_join(const WindowRegistry& windows) const;
  void left(const std::string& label) { turn_of_.erase(label); }
  void relabelled(const std::string& from, const std::string& to);

  // A window blamed for its process's death (see CrashRecovery) loads
  // again in a process of its own, which no window joins.
  void set_apart(WebWindow& window);
  // Whether `label`'s window is the one window of its process.
  bool alone(const std::string& label) const { return sharing_with(label).size() == 1; }
  // The windows that share a process with `label`'s, it included; none for
  // a window set apart.
  std::vector<std::string> sharing_with(const std::string& label) const;
  // Moves the windows of `labels` together into a process that no other
  // window has, the spare if there is one, and loads their pages again.
  void move_to_new_process(const std::vector<std::string>& labels, const WindowRegistry& windows);

 private:
  // A view of a window of the current process, or null.
  WebKitWebView* current_view(const WindowRegistry& windows) const;
  void prepare_spare();
  // The spare, for a window that starts a process; null if there is none.
  WebKitWebView* take_spare();
  static void on_spare_died(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self);

  const WebEngine& engine_;
  ProcessTurns turns_;
  std::map<std::string, int, std::less<>> turn_of_;  // of each open window
  WebKitWebView* spare_ = nullptr;
  WebKitWebView* taken_ = nullptr;  // the spare a window is joining
};

}  // namespace shell
