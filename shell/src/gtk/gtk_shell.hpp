#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include <glib.h>

#include "../access_policy.hpp"
#include "../config.hpp"
#include "../process_turns.hpp"
#include "page_scheme.hpp"
#include "shell/app.hpp"
#include "shell/handle.hpp"
#include "web_context.hpp"
#include "web_window.hpp"

namespace shell {

struct ShellHandlers {
  CommandHandler commands;
  bool dialogs = false;  // whether the native dialog facility was registered
  SaveFileRequest save_dialog;
};

// The running shell on GTK and WebKit: it owns every window, serves the
// application's schemes and carries page calls to the program.
class GtkShell final : public Backend, public std::enable_shared_from_this<GtkShell> {
 public:
  // `resources`: the application's registered bundle, or none;
  // `software_only`: no GPU can be reached.
  GtkShell(Config config, AccessPolicy policy, GResource* resources, ShellHandlers handlers,
           bool software_only);
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  Result<void> create_window(const WindowOptions& options) override;
  // Opens the window; one that answers a later launch gets that launch's
  // activation token (empty: none) so that it is raised and focused.
  Result<void> open_window(const WindowOptions& options, const std::string& activation_token);
  Result<void> post_task(std::function<void()> task) override;
  void evaluate_script(std::string_view label, std::string script,
                       std::function<void(Result<nlohmann::json>)> done) override;
  void emit(std::string_view event, const nlohmann::json& payload, std::string_view source) override;
  void open_uri(const std::string& uri, std::function<void(Result<void>)> done) override;
  Result<std::optional<std::string>> pick_file(const OpenFileRequest& request) override;

  [[noreturn]] void run(const SetupHandler& setup);
  // Keeps the event loop running while the token lives, though the last
  // window closes: a later launch holds one until its window exists. UI
  // thread only; the token may be released on any thread.
  std::shared_ptr<void> keep_running();

  const Config& config() const { return config_; }
  const AccessPolicy& policy() const { return policy_; }
  WebWindow* find_window(std::string_view label);
  WebWindow* window_of_view(WebKitWebView* view);
  // Closes the window once the current event has been dealt with, so that a
  // page may ask for it from inside its own message.
  void close_window_soon(std::string label);

 private:
  void on_message(WebWindow& window, const std::string& message, std::shared_ptr<ScriptReply> reply);
  void on_window_destroyed(std::string label);
  void on_page_died(WebWindow& window);
  void prepare_spare();
  // Reloads the first window held back after a crash once no other window
  // is busy with its document; runs while any is held.
  static gboolean release_held_reload(gpointer self);
  void end_loop_if_no_window();

  Config config_;
  AccessPolicy policy_;
  PageServer page_server_;
  ShellHandlers handlers_;
  WebEngine engine_;
  PageScripts scripts_;
  std::map<std::string, std::unique_ptr<WebWindow>, std::less<>> windows_;
  std::deque<std::string> held_reloads_;  // labels, in the order their pages died
  ProcessTurns process_turns_;
  // A web process kept ready for the next window that starts one: a view of
  // nothing, in no window (see ProcessTurns).
  WebKitWebView* spare_ = nullptr;
  GMainLoop* loop_ = nullptr;
  int kept_running_ = 0;  // tokens of keep_running() alive; UI thread only
  std::atomic<bool> ended_ = false;
  const std::thread::id ui_thread_ = std::this_thread::get_id();
};

}  // namespace shell
