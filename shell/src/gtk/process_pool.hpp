#pragma once

#include <map>
#include <string>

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
  void left(const std::string& label) { turn_of_.erase(label); }

 private:
  void prepare_spare();
  static void on_spare_died(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self);

  const WebEngine& engine_;
  ProcessTurns turns_;
  std::map<std::string, int, std::less<>> turn_of_;  // of each open window
  WebKitWebView* spare_ = nullptr;
  WebKitWebView* taken_ = nullptr;  // the spare a window is joining
};

}  // namespace shell
