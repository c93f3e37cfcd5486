#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "../crash_recovery.hpp"
#include "script_reply.hpp"

namespace shell {

class WebWindow;

// What a window tells the shell that owns it. UI thread only.
class WindowOwner {
 public:
  // A call from the page's bridge, with its reply.
  virtual void on_page_call(WebWindow& window, const std::string& message, std::shared_ptr<ScriptReply> reply) = 0;
  // The window is gone; nothing is told of it again. The label is a copy:
  // the owner may delete the window that held it.
  virtual void on_window_gone(std::string label) = 0;
  // A link the user clicked that leads away from the application's pages.
  virtual void on_link_clicked(const std::string& uri) = 0;
  // The engine's process for the window's page has died, not at our asking.
  virtual void on_page_died(WebWindow& window, CrashRecovery::Death death) = 0;
  // The engine's process for the window's page has kept an asking that began
  // at `asked` waiting too long, or answers again (see AnswerWatch).
  virtual void on_responsiveness_changed(WebWindow& window, bool answers, CrashRecovery::Clock::time_point asked) = 0;
  // A drag event of the window (see drop_target.hpp).
  virtual void on_drag(WebWindow& window, std::string_view event, const nlohmann::json& payload) = 0;
  // Closes the window of `label`, if it is still open, once the current event
  // has been dealt with.
  virtual void close_soon(std::string label) = 0;
  // The user pressed a shortcut that the window's page is told of.
  virtual void on_shortcut(WebWindow& window, const std::string& name) = 0;
  // The file the window was granted has changed, and is now `gone` or not.
  virtual void on_file_changed(WebWindow& window, bool gone) = 0;
  // A change of that file has begun, which may leave it a new version.
  virtual void on_file_changing(WebWindow& window) = 0;

 protected:
  ~WindowOwner() = default;
};

}  // namespace shell
