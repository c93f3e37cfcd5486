#include "web_window.hpp"

#include "../fatal.hpp"
#include "../origin.hpp"
#include "../stage_times.hpp"
#include "drop_target.hpp"
#include "navigation_policy.hpp"
#include "page_scripts.hpp"
#include "script_dialogs.hpp"
#include "shortcuts.hpp"
#include "shell/path_text.hpp"
#include "shell/trace.hpp"

namespace shell {
namespace {

constexpr const char* kBridgeWorld = "shell";
constexpr const char* kBridgeHandler = "shell";

}  // namespace

// The order matters: the view takes the content manager as it is made and is put into window_, so
// both must exist before make_view. Loading comes last, when scripts, filter and handlers are in
// place for the first page.
WebWindow::WebWindow(const WindowSetup& setup, WebKitWebView* related, const WindowOptions& options,
                     WindowOwner& owner)
    : PageWindow(options.label),
      start_uri_(std::string(kAppOrigin) + "/" + options.start_page),
      scripts_(setup.scripts),
      viewer_(setup.viewer),
      initialization_script_(options.initialization_script),
      min_inner_size_(options.min_inner_size),
      engine_(setup.engine),
      refusal_(setup.refusal),
      owner_(owner) {
  content_ = webkit_user_content_manager_new();
  place_scripts(std::nullopt);
  if (engine_.network_filter != nullptr) webkit_user_content_manager_add_filter(content_, engine_.network_filter);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kBridgeHandler, kBridgeWorld);
  // The part after the two colons is the handler's name, so it has to match kBridgeHandler.
  g_signal_connect(content_, "script-message-with-reply-received::shell", G_CALLBACK(on_script_message), this);

  window_ = GTK_WINDOW(gtk_window_new());
  gtk_window_set_title(window_, options.title.c_str());
  gtk_window_set_default_size(window_, options.inner_size.width, options.inner_size.height);
  make_view(related);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_window_destroyed), this);
  add_file_drop_target(window_, [this](std::string_view event, const nlohmann::json& payload) {
    owner_.on_drag(*this, event, payload);
  });
  watch_presses();
  add_shortcuts(window_, setup.shortcuts, [this](const std::string& name) { owner_.on_shortcut(*this, name); });
  load_start_page();
}

// Runs both when the user has closed the window, which leaves window_ null, and when the owner
// deletes a window still open. The answer watch is dropped while its view is still held.
WebWindow::~WebWindow() {
  g_cancellable_cancel(work_);
  g_object_unref(work_);
  g_signal_handlers_disconnect_by_data(content_, this);
  answers_.reset();
  g_signal_handlers_disconnect_by_data(view_, this);
  webkit_user_content_manager_unregister_script_message_handler(content_, kBridgeHandler, kBridgeWorld);
  g_object_unref(content_);
  if (window_ != nullptr) {
    // Disconnected first, or gtk_window_destroy would call on_window_destroyed on an object
    // halfway through its destruction.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_window_destroy(window_);
  }
  g_object_unref(view_);
}

// Serves the constructor and move_to_process alike. It leaves view_ with a reference of its own,
// the handlers connected and a fresh answer watch, and puts the view into the window, where it
// replaces the child that was there.
void WebWindow::make_view(WebKitWebView* related) {
  // A related view brings its context and session along.
  gpointer view = related != nullptr
                      ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", engine_.settings,
                                     "user-content-manager", content_, nullptr)
                      : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine_.context, "network-session",
                                     engine_.session, "settings", engine_.settings, "user-content-manager", content_,
                                     nullptr);
  // Held here as well as by the window: a window the user closes lets its
  // child go before it says it is gone, and the view's handlers come off after.
  view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(view));
  watch_page_loads(view_);
  watch_the_view();
  answers_ = std::make_unique<AnswerWatch>(view_, kBridgeWorld, [this](bool answers, AnswerWatch::Clock::time_point asked) {
    owner_.on_responsiveness_changed(*this, answers, asked);
  });
  // The minimum is set on the view and not the window, so it bounds the page's area without the
  // title bar.
  if (min_inner_size_) gtk_widget_set_size_request(GTK_WIDGET(view_), min_inner_size_->width, min_inner_size_->height);
  gtk_window_set_child(window_, GTK_WIDGET(view_));
}

// The old view's handlers and answer watch go first, so that nothing it still reports reaches this
// object. The window's own reference keeps the old view alive until make_view sets the new child.
void WebWindow::move_to_process(WebKitWebView* related) {
  answers_.reset();
  g_signal_handlers_disconnect_by_data(view_, this);
  // The window lets it go as it takes the new one, and with it the old
  // view's share of its process.
  g_object_unref(view_);
  make_view(related);
}

void WebWindow::end_process() { webkit_web_view_terminate_web_process(view_); }

// Starts from an empty list, so a second call, as after a crash, does not place a script twice.
// The engine runs scripts in the order they were added: the recovered file has to come before the
// API that reads it, and the freeze after it. A refused window ends with none.
void WebWindow::place_scripts(const std::optional<std::string>& recovered_file) {
  webkit_user_content_manager_remove_all_scripts(content_);
  if (!refusal_.empty()) return;
  // Read, and taken away, by the API placed next (api.js).
  if (recovered_file && !scripts_.api.empty()) {
    // Dumping the path as JSON gives a quoted and escaped JavaScript string: a file named a"b is
    // written as "a\"b".
    add_page_script(content_, "window.__shellRecoveredFile = " + nlohmann::json(*recovered_file).dump() + ";", nullptr);
  }
  if (!scripts_.api.empty()) add_page_script(content_, scripts_.api, nullptr);
  if (!scripts_.bridge.empty()) add_page_script(content_, scripts_.bridge, kBridgeWorld);
  if (!scripts_.freeze.empty()) add_page_script(content_, scripts_.freeze, nullptr);
  if (!initialization_script_.empty()) add_page_script(content_, initialization_script_, nullptr);
  if (!viewer_.frames.empty()) {
    for (const std::string& source : viewer_.scripts) add_frame_script(content_, source, viewer_.frames);
  }
}

// These handlers belong to the current view alone, so make_view calls this for each view it makes.
void WebWindow::watch_the_view() {
  answer_script_dialogs(view_);
  // A print the user did not ask for in this window shows nothing.
  g_signal_connect(view_, "print", G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation*, gpointer data) -> gboolean {
                     // Starts as refused, and only a press that consume_press accepts changes
                     // that. Returning true tells WebKit the print was dealt with, so no dialog
                     // appears.
                     bool refused = true;
                     guard_callback([&] {
                       refused = !static_cast<WebWindow*>(data)->consume_press();
                       if (refused) trace("print refused");
                     });
                     return refused;
                   }),
                   this);
  guard_navigation(view_, viewer_.origin, [this](const std::string& uri) { owner_.on_link_clicked(uri); });
  g_signal_connect(view_, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
                     auto* self = static_cast<WebWindow*>(data);
                     // A process ended through the API was ended on purpose; reporting it as a
                     // death would set off recovery.
                     if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
                     const auto death = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                            ? CrashRecovery::Death::kOutOfMemory
                                            : CrashRecovery::Death::kCrash;
                     guard_callback([&] { self->owner_.on_page_died(*self, death); });
                   }),
                   this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                     auto* self = static_cast<WebWindow*>(data);
                     // The answer watch is told of both ends of a load. WebKit finishes a failed
                     // load with WEBKIT_LOAD_FINISHED too, so page_loading(false) follows there as
                     // well.
                     if (event == WEBKIT_LOAD_STARTED) self->answers_->page_loading(true);
                     if (event != WEBKIT_LOAD_FINISHED) return;
                     self->answers_->page_loading(false);
                     guard_callback([&] { trace("page loaded " + self->label()); });
                   }),
                   this);
}

// The controller sits on the window and not the view, so it goes on working after move_to_process.
void WebWindow::watch_presses() {
  // Ahead of the web view, and letting every event through to it.
  GtkEventController* presses = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(presses, GTK_PHASE_CAPTURE);
  g_signal_connect(presses, "event", G_CALLBACK(+[](GtkEventControllerLegacy*, GdkEvent* event, gpointer data) -> gboolean {
                     const GdkEventType type = gdk_event_get_event_type(event);
                     if (type == GDK_BUTTON_PRESS || type == GDK_KEY_PRESS) {
                       guard_callback([&] {
                         auto* self = static_cast<WebWindow*>(data);
                         // The press noted here is what the print handler later consumes; ask()
                         // uses the same moment to check that the page still answers.
                         self->note_press();
                         self->answers_->ask();
                       });
                     }
                     return FALSE;
                   }),
                   this);
  gtk_widget_add_controller(GTK_WIDGET(window_), presses);
}

void WebWindow::grant_changed() {
  watch_.reset();
  const std::optional<FileGrant>& file = granted_file();
  if (!file || file->canonical.empty()) return;
  watch_ = std::make_unique<FileWatch>(
      file->canonical, [this] { owner_.on_file_changing(*this); },
      [this](bool gone) { owner_.on_file_changed(*this, gone); });
}

void WebWindow::load_start_page() {
  note_document_activity();
  // A page that could be shown uncontained is not shown at all.
  if (!refusal_.empty()) {
    trace("page refused " + label() + ": " + refusal_);
    return show_plain_text(refusal_);
  }
  webkit_web_view_load_uri(view_, start_uri_.c_str());
}

void WebWindow::become(const WindowOptions& options) {
  set_title(options.title);
  // The scripts in place stay until the next load places them anew: taken
  // away and put back now, a viewer's frame starting meanwhile could start
  // without its own.
  initialization_script_ = options.initialization_script;
  if (initialization_script_.empty() || !refusal_.empty()) return;
  webkit_web_view_evaluate_javascript(view_, initialization_script_.c_str(),
                                      static_cast<gssize>(initialization_script_.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

// Scripts are placed before the load, since they are injected as the new document starts. The page
// is given the path as it was asked for, not the canonical one that the file watch uses.
void WebWindow::reload_after_crash() {
  // The page's initialization script names the file the window was made
  // with; since then the page may have been given another to show.
  const std::optional<std::string> shown =
      granted_file() ? std::optional<std::string>(path_text(granted_file()->asked)) : std::nullopt;
  place_scripts(shown);
  trace("page reloaded " + label() + (shown ? " showing " + *shown : ""));
  load_start_page();
}

void WebWindow::show_plain_text(const std::string& text) {
  // The text may hold markup characters: "a<b" becomes "a&lt;b" and is shown as written.
  g_autofree gchar* escaped = g_markup_escape_text(text.c_str(), -1);
  const std::string html = std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>") +
                           "<body style=\"font-family: system-ui, sans-serif; margin: 40px\"><p>" + escaped +
                           "</p></body></html>";
  // Of the application's origin, so that the navigation policy lets it in;
  // it asks nothing of the shell.
  webkit_web_view_load_html(view_, html.c_str(), (std::string(kAppOrigin) + "/").c_str());
}

void WebWindow::present(const std::string& activation_token) {
  // The token came with a later launch, as bytes.
  if (!activation_token.empty() && g_utf8_validate(activation_token.c_str(), -1, nullptr)) {
    gtk_window_set_startup_id(window_, activation_token.c_str());
  }
  gtk_window_present(window_);
}

std::string WebWindow::page_uri() const {
  const char* uri = webkit_web_view_get_uri(view_);
  // WebKit has no address before the first load; the null becomes an empty string.
  return uri != nullptr ? uri : "";
}

std::string WebWindow::title() const {
  const char* title = gtk_window_get_title(window_);
  return title != nullptr ? title : "";
}

void WebWindow::set_title(const std::string& title) {
  gtk_window_set_title(window_, title.c_str());
}

// Measures the view, so the title bar is left out; both numbers are 0 until GTK has first laid the
// view out.
Size WebWindow::inner_size() const {
  return {gtk_widget_get_width(GTK_WIDGET(view_)), gtk_widget_get_height(GTK_WIDGET(view_))};
}

bool WebWindow::is_visible() const {
  return gtk_widget_get_visible(GTK_WIDGET(window_));
}

bool WebWindow::is_maximized() const {
  return gtk_window_is_maximized(window_);
}

void WebWindow::toggle_maximize() {
  if (gtk_window_is_maximized(window_)) gtk_window_unmaximize(window_);
  else gtk_window_maximize(window_);
}

void WebWindow::focus() {
  gtk_window_present(window_);
  // Presenting raises the window; the view needs the keyboard focus itself for keys to reach the
  // page.
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void WebWindow::show() {
  gtk_widget_set_visible(GTK_WIDGET(window_), TRUE);
}

void WebWindow::hide() {
  gtk_widget_set_visible(GTK_WIDGET(window_), FALSE);
}

void WebWindow::set_size(Size size) {
  gtk_window_set_default_size(window_, size.width, size.height);
}

void WebWindow::minimize() {
  gtk_window_minimize(window_);
}

void WebWindow::close() {
  // Once GTK has destroyed the window, window_ is null and there is nothing left to close.
  if (window_ != nullptr) gtk_window_close(window_);
}

void WebWindow::close_soon() {
  // Passes the label and not a pointer, as this window may be gone by the time the owner acts.
  owner_.close_soon(label());
}

// The event is wrapped as a string literal, so {"a":1} is sent as __shellDeliver("{\"a\":1}"). No
// callback is given, so a failure in the script is not reported here.
void WebWindow::deliver(const std::string& event) {
  answers_->ask();
  const std::string script = "__shellDeliver(" + nlohmann::json(event).dump() + ")";
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), kBridgeWorld,
                                      nullptr, nullptr, nullptr, nullptr);
}

gboolean WebWindow::on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                      gpointer data) {
  auto* self = static_cast<WebWindow*>(data);
  guard_callback([&] {
    g_autofree gchar* text = jsc_value_to_string(message);
    // The reply object is shared with the owner, which may answer after this handler has returned;
    // the TRUE below tells WebKit that a reply is being taken care of.
    self->owner_.on_page_call(*self, text != nullptr ? text : "",
                              std::make_shared<ScriptReply>(reply, jsc_value_get_context(message)));
  });
  return TRUE;
}

void WebWindow::on_window_destroyed(GtkWidget*, gpointer data) {
  auto* self = static_cast<WebWindow*>(data);
  // Cleared before the owner hears of it, so that the destructor it may run does not destroy the
  // window again.
  self->window_ = nullptr;
  // The owner may delete this object; nothing of it is used afterwards.
  guard_callback([&] { self->owner_.on_window_gone(self->label()); });
}

}  // namespace shell
