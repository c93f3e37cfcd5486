#include "gtk_shell.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "../external_link.hpp"
#include "../fatal.hpp"
#include "../origin.hpp"
#include "../process_end.hpp"
#include "../shell_scripts.hpp"
#include "download_saver.hpp"
#include "drop_target.hpp"
#include "file_chooser.hpp"
#include "file_scheme.hpp"
#include "process_memory.hpp"
#include "script_evaluation.hpp"
#include "shell/trace.hpp"
#include "ui_thread.hpp"
#include "uri_launcher.hpp"

namespace shell {

using nlohmann::json;

// The initializers rely on the order in which the members are declared: engine_ reads config_ and
// tuning_, and window_setup_ reads engine_, config_ and handlers_. Reordering the fields in the
// class would read members before they are constructed.
GtkShell::GtkShell(Config config, AccessPolicy policy, GResource* resources, ShellHandlers handlers,
                   std::shared_ptr<const Tuning> tuning, bool software_only)
    : config_(std::move(config)),
      policy_(std::move(policy)),
      handlers_(std::move(handlers)),
      tuning_(std::move(tuning)),
      engine_(make_web_engine(config_.identifier, config_.language, software_only, tuning_->close_network,
                              tuning_->network_rules)),
      window_setup_{engine_,
                    {config_.script_api ? shell_script("/api.js") : std::string_view(),
                     config_.script_api ? shell_script("/bridge.js") : std::string_view(),
                     config_.freeze_prototype ? shell_script("/freeze_prototype.js") : std::string_view()},
                    handlers_.viewer,
                    handlers_.shortcuts,
                    engine_.uncontained.empty() ? std::string() : config_.uncontained_text + engine_.uncontained} {
  // Said once here, and in every window.
  if (!window_setup_.refusal.empty()) std::fprintf(stderr, "%s\n", window_setup_.refusal.c_str());
  // The page server points at config_, and the scheme at page_server_, so both must stay at their
  // addresses while the context serves requests.
  page_server_ = {resources, &config_};
  register_page_scheme(engine_.context, &page_server_);
  WindowOfView window_of = [this](WebKitWebView* view) { return windows_.of_view(view); };
  // The handle is made when the lambda is called: shared_from_this() throws inside a constructor,
  // as no shared_ptr owns the object yet.
  register_file_scheme(engine_.context, &config_, tuning_->grant_files, &windows_, &handlers_.viewer,
                       [this] { return Handle(shared_from_this()); });
  save_downloads(engine_.session, config_.save_failed_text, handlers_.save_dialog,
                 {handlers_.viewer.document_name, config_.unnamed_download_text},
                 window_of);
}

Result<void> GtkShell::create_window(const WindowOptions& options) {
  return open_window(options, {});
}

Result<void> GtkShell::open_window(const WindowOptions& options, const std::string& activation_token) {
  ui_thread_.require("create_window");
  if (ended_) return Error{"the event loop has ended"};
  if (options.label.empty()) return Error{"a window needs a label"};
  if (windows_.contains(options.label)) return Error{"a window labelled \"" + options.label + "\" is open"};
  if (options.inner_size.width <= 0 || options.inner_size.height <= 0) return Error{"the inner size is empty"};
  WebWindow* ahead = take_window_ahead(options);
  WebWindow* window = ahead != nullptr ? ahead : add_window(options);
  window->present(activation_token);
  trace("window opened " + options.label + (ahead != nullptr ? ", made ahead" : ""));
  ahead_.window_opened();
  return {};
}

WebWindow* GtkShell::add_window(const WindowOptions& options) {
  if (windows_.contains(options.label)) return nullptr;
  WebKitWebView* related = processes_.place(windows_);
  WebWindow& window = windows_.add(std::make_unique<WebWindow>(window_setup_, related, options, *this));
  processes_.placed(options.label);
  return &window;
}

bool GtkShell::make_window_ahead(const WindowOptions& options) {
  if (add_window(options) == nullptr) return false;
  trace("window made ahead " + options.label);
  return true;
}

WebWindow* GtkShell::take_window_ahead(const WindowOptions& options) {
  WebWindow* window = windows_.find(ahead_.label());
  // A page that does not listen yet could not be told what it has become.
  if (window == nullptr || !ahead_.fits(options) ||
      !window->subscriptions().wants(kWindowTakenEvent, window->label(), window->label())) {
    return nullptr;
  }
  const std::string was = window->label();
  ahead_.let_go();
  stalls_.forget(was);
  windows_.relabel(was, options.label);
  processes_.relabelled(was, options.label);
  window->become(options);
  emit(kWindowTakenEvent, json::object(), options.label);
  return window;
}

// Has no UI thread check, unlike its neighbours; ended_ is atomic, so it can be read here from
// another thread. Success means only that the task was queued: one still waiting when the loop
// ends may never run.
Result<void> GtkShell::post_task(std::function<void()> task) {
  if (ended_) return Error{"the event loop has ended"};
  queue_on_ui_thread([task = std::move(task)] { guard_callback(task); });
  return {};
}

void GtkShell::evaluate_script(std::string_view label, std::string script, std::function<void(Result<json>)> done) {
  ui_thread_.require("evaluate_script");
  WebWindow* window = windows_.find(label);
  if (window != nullptr) return evaluate_in_page(window->view(), script, std::move(done));
  // Later, as an answer from the page would be.
  queue_on_ui_thread([done = std::move(done), label = std::string(label)] {
    guard_callback([&] { done(Error{"no window labelled \"" + label + "\""}); });
  });
}

// Sends the event to each window whose subscriptions want it. With source "main", the window
// labelled "main" gets own as true and others get false; with an empty source, own is false
// everywhere.
void GtkShell::emit(std::string_view event, const json& payload, std::string_view source) {
  ui_thread_.require("emit");
  windows_.each([&](WebWindow& window) {
    if (!window.subscriptions().wants(event, source, window.label())) return;
    // `own` lets the page tell its own window's events from the others'.
    const json message = {{"name", event}, {"payload", payload}, {"own", !source.empty() && source == window.label()}};
    // Text in the payload that is not valid UTF-8 is sent with replacement characters; by default
    // dump() would throw on it.
    window.deliver(message.dump(-1, ' ', false, json::error_handler_t::replace));
  });
}

void GtkShell::open_uri(const std::string& uri, std::function<void(Result<void>)> done) {
  ui_thread_.require("open_uri");
  launch_default_handler(uri, std::move(done));
}

void GtkShell::pick_file(const OpenFileRequest& request,
                         std::function<void(Result<std::optional<std::string>>)> done) {
  ui_thread_.require("pick_file");
  if (!handlers_.dialogs) return done(Error{"the application registered no dialogs"});
  show_open_chooser(request.filters, [done = std::move(done)](std::optional<std::string> path) { done(std::move(path)); });
}

// Returns at most limit bytes and does not tell a cut text from a whole one: with a limit of 4096,
// a resource of 100 bytes gives 100, one of 5000 gives its first 4096, possibly ending inside a
// character. A missing resource gives nullopt, an empty one an empty string.
std::optional<std::string> GtkShell::resource_text(std::string_view path, std::size_t limit) {
  g_autoptr(GInputStream) stream =
      g_resources_open_stream(std::string(path).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (stream == nullptr) return std::nullopt;
  std::string text(limit, '\0');
  gsize read = 0;
  // A compressed resource is inflated only as far as it is read.
  if (!g_input_stream_read_all(stream, text.data(), limit, &read, nullptr, nullptr)) return std::nullopt;
  text.resize(read);
  return text;
}

void GtkShell::run(const SetupHandler& setup) {
  loop_ = g_main_loop_new(nullptr, FALSE);
  guard_callback([&] {
    if (setup) setup(Handle(shared_from_this()));
  });
  trace("set up");
  // With no window the user could never end the process.
  if (!windows_.empty()) g_main_loop_run(loop_);
  // Set before the process is ended, so that a window or task asked for from here on is refused.
  ended_ = true;
  end_process(EXIT_SUCCESS);
}

// The token is a shared_ptr that holds a null pointer and a deleter, so it tests as false even
// while it counts; do not check it as a boolean. The deleter runs when the last copy goes, and
// queues the decrement because kept_running_ belongs to the UI thread. It also holds the shell,
// which therefore outlives its tokens.
std::shared_ptr<void> GtkShell::keep_running() {
  ui_thread_.require("keep_running");
  ++kept_running_;
  return std::shared_ptr<void>(nullptr, [self = shared_from_this()](void*) {
    queue_on_ui_thread([self] {
      guard_callback([&] {
        --self->kept_running_;
        trace("launch settled");
        self->end_loop_if_no_window();
      });
    });
  });
}

void GtkShell::on_page_call(WebWindow& window, const std::string& message, std::shared_ptr<ScriptReply> reply) {
  const BridgeRoutes routes{{config_, policy_, handlers_.viewer}, handlers_.commands};
  answer_page_call(message, window, routes, Handle(shared_from_this()),
                   [reply](std::string answer) { reply->send(std::move(answer)); });
}

void GtkShell::on_window_gone(std::string label) {
  if (label == ahead_.label()) ahead_.let_go();
  processes_.left(label);
  stalls_.forget(label);
  windows_.remove(label);
  give_back_free_memory();
  // Nor does it keep a process alive by itself.
  if (!ahead_.label().empty() && processes_.alone(ahead_.label())) let_window_ahead_go("");
  end_loop_if_no_window();
}

void GtkShell::on_link_clicked(const std::string& uri) {
  // Only the schemes the application names. The click's page waits for no
  // answer, so a handler that cannot be started is only traced.
  if (!opens_externally(uri, config_.open_externally)) return trace("link opens nothing: " + uri);
  const std::string handed_on = link_for_desktop(uri);
  trace("link handed on: " + handed_on);
  launch_default_handler(handed_on, [handed_on](Result<void> started) {
    if (!started) trace("link not opened: " + handed_on + ": " + started.error().message);
  });
}

void GtkShell::on_page_died(WebWindow& window, CrashRecovery::Death death) {
  stalls_.forget(window.label());
  if (window.label() != ahead_.label()) return crashes_.page_died(window, death);
  // A window made ahead shows nothing to bring back, and is blamed for
  // nothing: it goes, and another is made a second later.
  let_window_ahead_go(" as its page died");
  ahead_.window_opened();
}

void GtkShell::let_window_ahead_go(std::string_view why) {
  const std::string label = ahead_.label();
  trace("window made ahead let go " + label + std::string(why));
  ahead_.let_go();
  processes_.left(label);
  // Not inside a signal of its own view's.
  queue_on_ui_thread([self = shared_from_this(), label] {
    guard_callback([&] {
      self->windows_.remove(label);
      self->end_loop_if_no_window();
    });
  });
}

void GtkShell::on_responsiveness_changed(WebWindow& window, bool answers, CrashRecovery::Clock::time_point asked) {
  stalls_.responsiveness_changed(window, answers, asked);
}

void GtkShell::on_drag(WebWindow& window, std::string_view event, const json& payload) {
  // The drop target took it: the web view never sees the drop.
  if (event == kDragDrop) trace("drop raised for " + window.label());
  emit(event, payload, window.label());
}

// The window is looked up again by label when the task runs, as it may have closed by then; in
// that case nothing happens.
void GtkShell::close_soon(std::string label) {
  queue_on_ui_thread([self = shared_from_this(), label = std::move(label)] {
    guard_callback([&] {
      if (WebWindow* window = self->windows_.find(label)) window->close();
    });
  });
}

void GtkShell::on_shortcut(WebWindow& window, const std::string& name) {
  emit(kShortcutEvent, {{"name", name}}, window.label());
}

void GtkShell::on_file_changed(WebWindow& window, bool gone) {
  trace("file changed for " + window.label() + (gone ? ", gone" : ""));
  emit(kFileChangedEvent, {{"gone", gone}}, window.label());
}

void GtkShell::on_file_changing(WebWindow& window) {
  trace("file changing for " + window.label());
  emit(kFileChangingEvent, json::object(), window.label());
}

void GtkShell::end_loop_if_no_window() {
  // The window made ahead is no window of the user's.
  const std::size_t shown = windows_.size() - (windows_.contains(ahead_.label()) ? 1 : 0);
  if (shown == 0 && kept_running_ == 0 && loop_ != nullptr) g_main_loop_quit(loop_);
}

}  // namespace shell
