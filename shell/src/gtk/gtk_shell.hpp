#pragma once

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include <glib.h>

#include "../access_policy.hpp"
#include "../config.hpp"
#include "../page_bridge.hpp"
#include "../thread_owner.hpp"
#include "../tuning.hpp"
#include "crash_scheduler.hpp"
#include "page_scheme.hpp"
#include "process_pool.hpp"
#include "stall_watch.hpp"
#include "shell/app.hpp"
#include "shell/handle.hpp"
#include "web_context.hpp"
#include "web_window.hpp"
#include "window_ahead.hpp"
#include "window_owner.hpp"
#include "window_registry.hpp"

namespace shell {

struct ShellHandlers {
  CommandHandler commands;
  bool dialogs = false;  // whether the native dialog facility was registered
  SaveFileRequest save_dialog;
  EmbeddedViewer viewer;
  std::vector<Shortcut> shortcuts;
  WindowAheadOptions window_ahead;  // none: no window is made ahead
};

// The running shell on GTK and WebKit: it owns every window, serves the
// application's schemes and carries page calls to the program.
class GtkShell final : public Backend, public WindowOwner, public std::enable_shared_from_this<GtkShell> {
 public:
  // `resources`: the application's registered bundle, or none;
  // `software_only`: no GPU can be reached.
  GtkShell(Config config, AccessPolicy policy, GResource* resources, ShellHandlers handlers,
           std::shared_ptr<const Tuning> tuning, bool software_only);

  Result<void> create_window(const WindowOptions& options) override;
  // Opens the window; one that answers a later launch gets that launch's
  // activation token (empty: none) so that it is raised and focused.
  Result<void> open_window(const WindowOptions& options, const std::string& activation_token);
  Result<void> post_task(std::function<void()> task) override;
  void evaluate_script(std::string_view label, std::string script,
                       std::function<void(Result<nlohmann::json>)> done) override;
  void emit(std::string_view event, const nlohmann::json& payload, std::string_view source) override;
  void open_uri(const std::string& uri, std::function<void(Result<void>)> done) override;
  void pick_file(const OpenFileRequest& request, std::function<void(Result<std::optional<std::string>>)> done) override;
  std::optional<std::string> resource_text(std::string_view path, std::size_t limit) override;

  [[noreturn]] void run(const SetupHandler& setup);
  // Keeps the event loop running while the token lives, though the last
  // window closes: a later launch holds one until its window exists. UI
  // thread only; the token may be released on any thread.
  std::shared_ptr<void> keep_running();

 private:
  void on_page_call(WebWindow& window, const std::string& message, std::shared_ptr<ScriptReply> reply) override;
  void on_window_gone(std::string label) override;
  void on_link_clicked(const std::string& uri) override;
  void on_page_died(WebWindow& window, CrashRecovery::Death death) override;
  void on_responsiveness_changed(WebWindow& window, bool answers, CrashRecovery::Clock::time_point asked) override;
  void on_drag(WebWindow& window, std::string_view event, const nlohmann::json& payload) override;
  void close_soon(std::string label) override;
  void on_shortcut(WebWindow& window, const std::string& name) override;
  void on_file_changed(WebWindow& window, bool gone) override;
  void on_file_changing(WebWindow& window) override;
  void end_loop_if_no_window();
  // Opens a window of `options` in the process the pool places it in; null
  // if one of its label is open.
  WebWindow* add_window(const WindowOptions& options);
  bool make_window_ahead(const WindowOptions& options);
  // The window made ahead, become the window of `options` for a launch to
  // show; null if none fits.
  WebWindow* take_window_ahead(const WindowOptions& options);
  // The window made ahead goes, told with `why`; the loop ends after it if no
  // window of the user's is left.
  void let_window_ahead_go(std::string_view why);

  // The thread that made the shell, which runs its loop.
  ThreadOwner ui_thread_;
  Config config_;
  AccessPolicy policy_;
  PageServer page_server_;
  ShellHandlers handlers_;
  std::shared_ptr<const Tuning> tuning_;
  WebEngine engine_;
  WindowSetup window_setup_;
  WindowRegistry windows_;
  ProcessPool processes_{engine_, tuning_->windows_per_process};
  CrashScheduler crashes_{windows_, processes_, config_.page_crashed_text};
  StallWatch stalls_{windows_, processes_, crashes_};
  // Made only beside a window of the user's, so that it costs a page, never
  // a process of its own: a window that starts a process has the spare.
  WindowAhead ahead_{handlers_.window_ahead, [this] { return !ended_ && processes_.would_join(windows_); },
                     [this](const WindowOptions& options) { return make_window_ahead(options); }};
  GMainLoop* loop_ = nullptr;
  int kept_running_ = 0;  // tokens of keep_running() alive; UI thread only
  std::atomic<bool> ended_ = false;
};

}  // namespace shell
