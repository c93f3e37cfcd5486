#pragma once

#include <functional>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <nlohmann/json.hpp>

#include "../crash_recovery.hpp"
#include "../event_subscriptions.hpp"
#include "../file_request.hpp"
#include "../user_activation.hpp"
#include "script_reply.hpp"
#include "shell/embedded_viewer.hpp"
#include "shell/window.hpp"
#include "web_context.hpp"

namespace shell {

class WebWindow;

struct WindowHooks {
  // A message from the page's bridge, with its reply.
  std::function<void(WebWindow& window, std::string message, std::shared_ptr<ScriptReply> reply)> on_message;
  // The window is gone; the hooks are not called again for it. The label is a
  // copy: the hook may delete the window that held it.
  std::function<void(std::string label)> on_destroyed;
  // A link the user clicked that leads away from the application's pages.
  std::function<void(const std::string& uri)> on_external_link;
  // The engine's process for the window's page has died (not at our asking).
  std::function<void(WebWindow& window)> on_page_died;
  // A drag event of the window (see drop_target.hpp).
  std::function<void(WebWindow& window, std::string_view event, const nlohmann::json& payload)> on_drag;
};

// What the application's pages get before their own scripts; an empty script
// is left out.
struct PageScripts {
  std::string_view api;      // placed in the page's own world
  std::string_view bridge;   // placed in the bridge's private world
  std::string_view freeze;   // placed in the page's world after the API
};

// A top-level window hosting one web view, whose pages of the application's
// origin get the script API and the window's initialization script, and the
// frames of `viewer` its scripts. Given a `related` view, it shares that
// view's web process.
class WebWindow {
 public:
  WebWindow(const WebEngine& engine, WebKitWebView* related, const WindowOptions& options, const PageScripts& scripts,
            const EmbeddedViewer& viewer, WindowHooks hooks);
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;
  ~WebWindow();

  const std::string& label() const { return label_; }
  GtkWindow* window() const { return window_; }
  WebKitWebView* view() const { return view_; }
  // The URI of the page on show, as the engine reports it.
  std::string page_uri() const;

  // With the activation token of the launch it answers, if it has one.
  void present(const std::string& activation_token);
  // Runs `script` in the bridge's world of the page.
  void run_in_bridge_world(const std::string& script);
  // Loads the start page again, as at creation.
  void load_start_page();
  // Loads the start page again after the engine's process for it died,
  // telling the page which file it showed then, if any.
  void reload_after_crash();
  // Marks the window as busy with its document (see CrashRecovery).
  void note_document_activity() { recovery.note_activity(CrashRecovery::Clock::now()); }
  // Shows `text`, and nothing else, in place of the page.
  void show_plain_text(const std::string& text);

  CrashRecovery recovery;

  EventSubscriptions subscriptions;

  // The user's presses in the window, which alone may start a print or a
  // download.
  UserActivation activation;

  // The engine web process the window joined when it was made (ProcessTurns).
  int process_turn = 0;

  // The one local file the window's page was given the URL of, which the
  // file scheme serves it: the file it shows.
  std::optional<FileGrant> granted_file;

 private:
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self);
  static void on_window_destroyed(GtkWidget*, gpointer self);
  void watch_presses();
  // Places the scripts of the window's pages in their order, the file the
  // page showed before its process died first, when there is one.
  void place_scripts(const std::optional<std::string>& recovered_file);

  std::string label_;
  std::string start_uri_;
  PageScripts scripts_;
  const EmbeddedViewer& viewer_;
  std::string initialization_script_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WindowHooks hooks_;
};

}  // namespace shell
