#include "gtk_shell.hpp"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

#include "../external_link.hpp"
#include "../fatal.hpp"
#include "../origin.hpp"
#include "../shell_scripts.hpp"
#include "../stage_times.hpp"
#include "file_dialog.hpp"
#include "download_saver.hpp"
#include "drop_target.hpp"
#include "file_scheme.hpp"
#include "uri_launcher.hpp"
#include "shell_operations.hpp"
#include "shell/test_switches.hpp"
#include "ui_thread.hpp"

namespace shell {

using nlohmann::json;

GtkShell::GtkShell(Config config, AccessPolicy policy, GResource* resources, ShellHandlers handlers,
                   bool software_only)
    : config_(std::move(config)),
      policy_(std::move(policy)),
      handlers_(std::move(handlers)),
      engine_(make_web_engine(config_.identifier, config_.language, software_only)),
      scripts_{config_.script_api ? shell_script("/api.js") : std::string_view(),
               config_.script_api ? shell_script("/bridge.js") : std::string_view(),
               config_.freeze_prototype ? shell_script("/freeze_prototype.js") : std::string_view()} {
  page_server_ = {resources, &config_};
  register_page_scheme(engine_.context, &page_server_);
  WindowOfView window_of = [this](WebKitWebView* view) { return window_of_view(view); };
  register_file_scheme(engine_.context, &config_, window_of, engine_.viewer_by_range);
  save_downloads(engine_.session, config_.save_failed_text, handlers_.save_dialog, window_of);
}

Result<void> GtkShell::create_window(const WindowOptions& options) {
  return open_window(options, {});
}

Result<void> GtkShell::open_window(const WindowOptions& options, const std::string& activation_token) {
  if (ended_) return Error{"the event loop has ended"};
  if (options.label.empty()) return Error{"a window needs a label"};
  if (windows_.contains(options.label)) return Error{"a window labelled \"" + options.label + "\" is open"};
  if (options.inner_size.width <= 0 || options.inner_size.height <= 0) return Error{"the inner size is empty"};

  WindowHooks hooks{
      [this](WebWindow& window, std::string message, std::shared_ptr<ScriptReply> reply) {
        guard_callback([&] { on_message(window, message, std::move(reply)); });
      },
      [this](std::string label) { on_window_destroyed(std::move(label)); },
      [this](const std::string& uri) {
        // Only the schemes the application names. The click's page waits for
        // no answer, so a handler that cannot be started is only traced.
        if (!opens_externally(uri, config_.open_externally)) return test_trace("link opens nothing: " + uri);
        const std::string handed_on = link_for_desktop(uri);
        test_trace("link handed on: " + handed_on);
        launch_default_handler(handed_on, [handed_on](Result<void> started) {
          if (!started) test_trace("link not opened: " + handed_on + ": " + started.error().message);
        });
      },
      [this](WebWindow& window) { on_page_died(window); },
      [this](WebWindow& window, std::string_view event, const json& payload) {
        // The drop target took it: the web view never sees the drop.
        if (event == kDragDrop) test_trace("drop raised for " + window.label());
        emit(event, payload, window.label());
      },
  };
  // Every page is of the one application origin, so windows share a web
  // process: a further window costs a page, not a process. A process takes
  // only so many windows in its life (see ProcessTurns).
  WebKitWebView* related = nullptr;
  for (const auto& [label, open] : windows_) {
    if (open->process_turn == process_turns_.current()) related = open->view();
  }
  WebKitWebView* spare = nullptr;
  if (test_switch("one-web-process")) {
    related = windows_.empty() ? nullptr : windows_.begin()->second->view();
  } else if (process_turns_.starts_process(related != nullptr)) {
    spare = std::exchange(spare_, nullptr);
    related = spare;
  }
  auto window = std::make_unique<WebWindow>(engine_, related, options, scripts_, std::move(hooks));
  WebWindow& created = *window;
  created.process_turn = process_turns_.current();
  // The window's page has its process now; the spare's own page goes.
  if (spare != nullptr) g_object_unref(spare);
  if (spare_ == nullptr && process_turns_.one_has_filled()) prepare_spare();
  windows_.emplace(options.label, std::move(window));
  created.present(activation_token);
  test_trace("window opened " + options.label);
  return {};
}

Result<void> GtkShell::post_task(std::function<void()> task) {
  if (ended_) return Error{"the event loop has ended"};
  queue_on_ui_thread([task = std::move(task)] { guard_callback(task); });
  return {};
}

void GtkShell::evaluate_script(std::string_view label, std::string script,
                               std::function<void(Result<json>)> done) {
  WebWindow* window = find_window(label);
  if (window == nullptr) {
    done(Error{"no window labelled \"" + std::string(label) + "\""});
    return;
  }
  using Done = std::function<void(Result<json>)>;
  webkit_web_view_call_async_javascript_function(
      window->view(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Done> finish(static_cast<Done*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value == nullptr) {
          std::string message = error != nullptr ? error->message : "the script failed";
          g_clear_error(&error);
          guard_callback([&] { (*finish)(Error{message}); });
          return;
        }
        gchar* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
        json parsed = text != nullptr ? json::parse(text, nullptr, false) : json();
        g_free(text);
        g_object_unref(value);
        guard_callback([&] { (*finish)(std::move(parsed)); });
      },
      new Done(std::move(done)));
}

void GtkShell::emit(std::string_view event, const json& payload, std::string_view source) {
  for (auto& [label, window] : windows_) {
    if (!window->subscriptions.wants(event, source, label)) continue;
    // `own` lets the page tell its own window's events from the others'.
    const json message = {{"name", event}, {"payload", payload}, {"own", !source.empty() && source == label}};
    window->run_in_bridge_world(
        "__shellDeliver(" + json(message.dump(-1, ' ', false, json::error_handler_t::replace)).dump() + ")");
  }
}

void GtkShell::open_uri(const std::string& uri, std::function<void(Result<void>)> done) {
  launch_default_handler(uri, std::move(done));
}

Result<std::optional<std::string>> GtkShell::pick_file(const OpenFileRequest& request) {
  if (!handlers_.dialogs) return Error{"the application registered no dialogs"};
  // The answer comes from the UI thread's loop, which must not be the one waiting.
  if (std::this_thread::get_id() == ui_thread_) return Error{"a dialog cannot be waited for on the UI thread"};
  if (ended_) return std::optional<std::string>();
  return pick_file_from_worker(request);
}

WebWindow* GtkShell::find_window(std::string_view label) {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : found->second.get();
}

WebWindow* GtkShell::window_of_view(WebKitWebView* view) {
  for (auto& [label, window] : windows_) {
    if (window->view() == view) return window.get();
  }
  return nullptr;
}

void GtkShell::run(const SetupHandler& setup) {
  loop_ = g_main_loop_new(nullptr, FALSE);
  guard_callback([&] {
    if (setup) setup(Handle(shared_from_this()));
  });
  test_trace("set up");
  // With no window the user could never end the process.
  if (!windows_.empty()) g_main_loop_run(loop_);
  ended_ = true;
  std::exit(EXIT_SUCCESS);
}

void GtkShell::on_message(WebWindow& window, const std::string& message, std::shared_ptr<ScriptReply> reply) {
  mark_stage("call-received");
  auto answer = [reply](bool ok, json value) {
    reply->send(json{{"ok", ok}, {ok ? "value" : "error", std::move(value)}}.dump(
        -1, ' ', false, json::error_handler_t::replace));
  };
  // The bridge exists only in the application's pages, but the page may have
  // moved on since it posted; a call from any other origin runs nothing.
  if (!is_app_origin(window.page_uri())) {
    answer(false, "calls are accepted only from the application's own pages");
    return;
  }
  json request = json::parse(message, nullptr, false);
  if (!request.is_object() || !request.contains("command") || !request["command"].is_string()) {
    answer(false, "malformed call");
    return;
  }
  const std::string command = request["command"];
  json arguments = request.contains("args") ? request["args"] : json::object();
  CommandCall call(command, std::move(arguments), window.label(), Handle(shared_from_this()), answer);
  if (is_shell_operation(command)) {
    run_shell_operation(*this, window, call);
    return;
  }
  const bool handled = handlers_.commands && handlers_.commands(call);
  if (handled) mark_stage("command-handled");
  if (!handled && !call.answered()) call.reject("unknown command \"" + command + "\"");
}

void GtkShell::close_window_soon(std::string label) {
  queue_on_ui_thread([self = shared_from_this(), label = std::move(label)] {
    guard_callback([&] {
      if (WebWindow* window = self->find_window(label)) gtk_window_close(window->window());
    });
  });
}

void GtkShell::prepare_spare() {
  spare_ = WEBKIT_WEB_VIEW(g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine_.context,
                                                          "network-session", engine_.session, "settings",
                                                          engine_.settings, nullptr)));
  // A process that dies before it is needed is no spare; the next window
  // that starts a process starts its own, and a new spare follows.
  g_signal_connect(spare_, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer data) {
                     auto* self = static_cast<GtkShell*>(data);
                     if (self->spare_ != view) return;
                     self->spare_ = nullptr;
                     g_object_unref(view);
                   }),
                   this);
  // Loading nothing is what starts its process.
  webkit_web_view_load_uri(spare_, "about:blank");
}

void GtkShell::on_page_died(WebWindow& window) {
  test_trace("page died " + window.label());
  switch (window.recovery.on_crash(CrashRecovery::Clock::now())) {
    case CrashRecovery::Action::kReload:
      window.reload_after_crash();
      break;
    case CrashRecovery::Action::kReloadAlone:
      test_trace("page held back " + window.label());
      held_reloads_.push_back(window.label());
      if (held_reloads_.size() == 1) g_timeout_add(250, release_held_reload, this);
      break;
    case CrashRecovery::Action::kGiveUp:
      test_trace("page given up " + window.label());
      window.show_plain_text(config_.page_crashed_text);
      break;
  }
}

gboolean GtkShell::release_held_reload(gpointer data) {
  auto* self = static_cast<GtkShell*>(data);
  bool more = false;
  guard_callback([&] {
    auto& held = self->held_reloads_;
    // A window closed meanwhile has nothing to reload.
    std::erase_if(held, [&](const std::string& label) { return self->find_window(label) == nullptr; });
    const auto now = CrashRecovery::Clock::now();
    const bool others_busy = std::any_of(self->windows_.begin(), self->windows_.end(), [&](const auto& entry) {
      return std::find(held.begin(), held.end(), entry.first) == held.end() && entry.second->recovery.busy(now);
    });
    if (!held.empty() && !others_busy) {
      WebWindow* window = self->find_window(held.front());
      held.pop_front();
      window->reload_after_crash();
    }
    more = !held.empty();
  });
  return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void GtkShell::on_window_destroyed(std::string label) {
  windows_.erase(label);
  end_loop_if_no_window();
}

std::shared_ptr<void> GtkShell::keep_running() {
  ++kept_running_;
  return std::shared_ptr<void>(nullptr, [self = shared_from_this()](void*) {
    queue_on_ui_thread([self] {
      guard_callback([&] {
        --self->kept_running_;
        test_trace("launch settled");
        self->end_loop_if_no_window();
      });
    });
  });
}

void GtkShell::end_loop_if_no_window() {
  if (windows_.empty() && kept_running_ == 0 && loop_ != nullptr) g_main_loop_quit(loop_);
}

}  // namespace shell
