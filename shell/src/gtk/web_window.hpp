#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "../page_window.hpp"
#include "answer_watch.hpp"
#include "file_watch.hpp"
#include "shell/shortcut.hpp"
#include "shell/embedded_viewer.hpp"
#include "shell/window.hpp"
#include "web_context.hpp"
#include "window_owner.hpp"

namespace shell {

// What the application's pages get before their own scripts; an empty script
// is left out.
struct PageScripts {
  std::string_view api;      // placed in the page's own world
  std::string_view bridge;   // placed in the bridge's private world
  std::string_view freeze;   // placed in the page's world after the API
};

// What every window is made with.
struct WindowSetup {
  const WebEngine& engine;
  PageScripts scripts;
  const EmbeddedViewer& viewer;
  std::span<const Shortcut> shortcuts;
  // Shown in place of every page, which then gets none of the scripts, when
  // a layer that keeps pages to themselves could not be set up; empty: all
  // are in place.
  std::string refusal;
};

// A top-level window hosting one web view, whose pages of the application's
// origin get the script API and the window's initialization script, and the
// frames of the setup's viewer its scripts. Given a `related` view, it shares
// that view's web process. It watches the file it was granted.
class WebWindow final : public PageWindow {
 public:
  WebWindow(const WindowSetup& setup, WebKitWebView* related, const WindowOptions& options, WindowOwner& owner);
  ~WebWindow() override;

  WebKitWebView* view() const { return view_; }
  // Cancelled as the window goes, so that work for it done off the UI thread
  // comes back to nothing.
  GCancellable* work() const { return work_; }

  // With the activation token of the launch it answers, if it has one.
  void present(const std::string& activation_token);
  // A window made ahead, taken by a launch whose window is of `options`: it
  // is titled so, and its page runs their initialization script now, which
  // its next loads run first.
  void become(const WindowOptions& options);
  // Loads the start page again after the engine's process for it died,
  // telling the page which file it showed then, if any.
  void reload_after_crash();
  // Puts a new view, in the process of `related` (null: a process of its
  // own), in place of the window's view, which goes, and with it its share of
  // its process. The new view shows nothing until it is told to.
  void move_to_process(WebKitWebView* related);
  // Ends the engine's process of the window's view, and with it every page
  // it holds, whatever it is doing.
  void end_process();
  // Shows `text`, and nothing else, in place of the page.
  void show_plain_text(const std::string& text);
  // Closes the window as its close button does.
  void close();

  std::string page_uri() const override;
  std::string title() const override;
  void set_title(const std::string& title) override;
  Size inner_size() const override;
  bool is_visible() const override;
  bool is_maximized() const override;
  void toggle_maximize() override;
  void focus() override;
  void show() override;
  void hide() override;
  void set_size(Size size) override;
  void minimize() override;
  void close_soon() override;
  void deliver(const std::string& event) override;

 private:
  void grant_changed() override;
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                    gpointer self);
  static void on_window_destroyed(GtkWidget*, gpointer self);
  void make_view(WebKitWebView* related);
  void watch_the_view();
  void watch_presses();
  void load_start_page();
  // Places the scripts of the window's pages in their order, the file the
  // page showed before its process died first, when there is one.
  void place_scripts(const std::optional<std::string>& recovered_file);

  std::string start_uri_;
  PageScripts scripts_;
  const EmbeddedViewer& viewer_;
  std::string initialization_script_;
  std::optional<Size> min_inner_size_;
  const WebEngine& engine_;
  std::string refusal_;
  WindowOwner& owner_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  std::unique_ptr<FileWatch> watch_;
  std::unique_ptr<AnswerWatch> answers_;
  GCancellable* work_ = g_cancellable_new();
};

}  // namespace shell
