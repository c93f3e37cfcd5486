/*
 * Carries out the commands a page sends to the shell itself. run_shell_operation strips the prefix
 * from the command's name, finds the operation in a fixed table, asks the access policy about the
 * permission listed there, and only then runs the operation's function. That function reads its
 * arguments from the call, acts on the window or the shell, and answers by resolving or rejecting
 * the same call. The small readers above the table turn missing or mistyped arguments into a
 * fallback or an error value, which the operations pass back to the page.
 */
#include "shell_operations.hpp"

#include <string>

#include "../origin.hpp"
#include "gtk_shell.hpp"
#include "shell/path_text.hpp"
#include "web_window.hpp"

namespace shell {
namespace {

using nlohmann::json;

constexpr std::string_view kPrefix = "shell:";

// One row of the table below: the name without its prefix, the permission it needs, and a plain
// function pointer, so the lambdas in the table can capture nothing.
struct Operation {
  std::string_view name;
  std::string_view permission;
  void (*run)(GtkShell& shell, WebWindow& window, CommandCall& call);
};

// Leaves out untouched and returns false unless the key holds a whole number; 800 is read, while
// 800.5 or the text "800" is not. The test for the key must come first, since reading a missing
// key from constant JSON is undefined.
bool read_int(const CommandCall& call, const char* key, int& out) {
  const json& args = call.arguments();
  if (!args.is_object() || !args.contains(key) || !args[key].is_number_integer()) {
    return false;
  }
  out = args[key].get<int>();
  return true;
}

// The text under `key`, or `fallback` without one. Another type is the page's
// mistake, answered as such: reading it as text would throw.
Result<std::string> optional_string(const CommandCall& call, const char* key, std::string fallback) {
  if (!call.arguments().contains(key)) return fallback;
  return call.string_argument(key);
}

// "own_window": true listens to the events of the page's own window only.
Result<EventSubscriptions::Scope> subscription_scope(const CommandCall& call) {
  // Arguments that are no object contain no key, so they too mean everywhere. An explicit false
  // gives the same scope as leaving the key out.
  const json& args = call.arguments();
  if (!args.contains("own_window")) return EventSubscriptions::Scope::kEverywhere;
  if (!args["own_window"].is_boolean()) {
    return Error{"invalid arguments for command \"" + call.name() + "\": \"own_window\" is not a boolean"};
  }
  return args["own_window"].get<bool>() ? EventSubscriptions::Scope::kOwnWindow : EventSubscriptions::Scope::kEverywhere;
}

void reject_invalid(CommandCall& call, std::string_view why) {
  call.reject("invalid arguments for command \"" + call.name() + "\": " + std::string(why));
}

// Measures the web view rather than the window, so a title bar is not counted. The numbers are
// GTK's logical pixels, not those of the screen.
void resolve_size(WebWindow& window, CommandCall& call) {
  GtkWidget* view = GTK_WIDGET(window.view());
  call.resolve({{"width", gtk_widget_get_width(view)}, {"height", gtk_widget_get_height(view)}});
}

// The URL of a local file, which the window's page may read from then on:
// that file alone, until it asks for another. A path the scope refuses is
// granted nothing, and its URL is refused when it is loaded.
void grant_file_url(GtkShell& shell, WebWindow& window, CommandCall& call) {
  auto text = call.string_argument("path");
  if (!text) return call.reject(text.error().message);
  const std::optional<std::string> path = path_of_text(text.value());
  // The old grant goes before the new path is judged, so a refusal leaves none: after a grant for
  // one file, asking for a second that the scope refuses ends access to the first as well. A call
  // without a usable path argument has returned by now and leaves the old grant standing.
  window.granted_file.reset();
  window.activation.forget();
  // Text that stands for no path still gets a URL, but no grant goes with it.
  if (!path) return call.resolve(file_url_of(text.value()));
  FileScope::Decision scoped = shell.config().file_scope.resolve(*path);
  // A file missing now is still the one asked for: gone when it is loaded,
  // it is not found, as it would be had it gone a moment later.
  if (scoped.refusal == FileScope::Refusal::kNone || scoped.refusal == FileScope::Refusal::kMissing) {
    window.granted_file = FileGrant{*path, std::move(scoped.path)};
  }
  // Noted whether or not the file was granted. StallWatch compares windows by their last document
  // activity to find the one that stalled a shared process.
  window.note_document_activity();
  call.resolve(file_url_of(*path));
}

// How the path text is shown to the user (shell/path_text.hpp).
void resolve_display_name(CommandCall& call) {
  auto text = call.string_argument("path");
  if (!text) return call.reject(text.error().message);
  call.resolve(display_path(text.value()));
}

void resolve_package_info(GtkShell& shell, CommandCall& call) {
  const PackageInfo& package = shell.config().package;
  call.resolve({{"name", package.name},
                {"version", package.version_text},
                {"authors", package.authors},
                {"description", package.description},
                {"package_name", package.package_name},
                {"homepage", package.homepage}});
}

// Names are written with underscores and permissions with hyphens, so window.set_title needs
// window.set-title. Several rows may share a permission, as those under window.read do. Each
// function must resolve or reject its call on every path, because run_shell_operation adds no
// answer after it.
const Operation kOperations[] = {
    {"app.package_info", "app.read", [](GtkShell& s, WebWindow&, CommandCall& c) { resolve_package_info(s, c); }},
    {"window.label", "window.read", [](GtkShell&, WebWindow& w, CommandCall& c) { c.resolve(w.label()); }},
    {"window.title", "window.read",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       // GTK gives null for a window whose title was never set; the page gets an empty string
       // instead.
       const char* title = gtk_window_get_title(w.window());
       c.resolve(title != nullptr ? title : "");
     }},
    {"window.inner_size", "window.read", [](GtkShell&, WebWindow& w, CommandCall& c) { resolve_size(w, c); }},
    {"window.is_visible", "window.read",
     [](GtkShell&, WebWindow& w, CommandCall& c) { c.resolve(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(w.window())))); }},
    {"window.is_maximized", "window.read",
     [](GtkShell&, WebWindow& w, CommandCall& c) { c.resolve(static_cast<bool>(gtk_window_is_maximized(w.window()))); }},
    {"window.toggle_maximize", "window.toggle-maximize",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       // Both calls only ask the window system, so the page may have its answer before the window
       // changes.
       if (gtk_window_is_maximized(w.window())) gtk_window_unmaximize(w.window());
       else gtk_window_maximize(w.window());
       c.resolve(nullptr);
     }},
    {"window.set_title", "window.set-title",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       auto title = c.string_argument("title");
       if (!title) return c.reject(title.error().message);
       gtk_window_set_title(w.window(), title.value().c_str());
       c.resolve(nullptr);
     }},
    {"window.set_focus", "window.set-focus",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       gtk_window_present(w.window());
       // Raising the window does not choose a widget in it; this puts the keyboard in the page.
       gtk_widget_grab_focus(GTK_WIDGET(w.view()));
       c.resolve(nullptr);
     }},
    {"window.show", "window.show",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       gtk_widget_set_visible(GTK_WIDGET(w.window()), TRUE);
       c.resolve(nullptr);
     }},
    {"window.hide", "window.hide",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       gtk_widget_set_visible(GTK_WIDGET(w.window()), FALSE);
       c.resolve(nullptr);
     }},
    {"window.set_size", "window.set-size",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       int width = 0;
       int height = 0;
       // Both numbers are read before anything changes, so a bad height does not leave the window
       // with a new width.
       if (!read_int(c, "width", width) || !read_int(c, "height", height)) {
         return reject_invalid(c, "\"width\" and \"height\" must be integers");
       }
       // GTK 4 has no separate resize call; a new default size also applies to a window already
       // shown.
       gtk_window_set_default_size(w.window(), width, height);
       c.resolve(nullptr);
     }},
    {"window.set_position", "window.set-position",
     [](GtkShell&, WebWindow&, CommandCall& c) {
       // GTK 4 leaves placement to the window manager.
       c.reject("windows cannot be moved on this platform");
     }},
    {"window.minimize", "window.minimize",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       gtk_window_minimize(w.window());
       c.resolve(nullptr);
     }},
    {"window.close", "window.close",
     [](GtkShell& shell, WebWindow& w, CommandCall& c) {
       // The answer goes out first, while the page that asked is still there to get it.
       c.resolve(nullptr);
       shell.close_window_soon(w.label());
     }},
    {"window.create", "window.create",
     [](GtkShell& shell, WebWindow&, CommandCall& c) {
       WindowOptions options;
       auto label = c.string_argument("label");
       if (!label) return c.reject(label.error().message);
       options.label = label.value();
       auto title = optional_string(c, "title", "");
       if (!title) return c.reject(title.error().message);
       options.title = title.value();
       // Only the label is required. With the label "notes" alone, the title is empty and the page
       // is index.html; other options keep their defaults.
       auto start_page = optional_string(c, "start_page", "index.html");
       if (!start_page) return c.reject(start_page.error().message);
       options.start_page = start_page.value();
       auto created = shell.create_window(options);
       if (created) c.resolve(nullptr);
       else c.reject(created.error().message);
     }},
    {"path.file_url", "path.file-url", grant_file_url},
    {"path.display_name", "path.display-name", [](GtkShell&, WebWindow&, CommandCall& c) { resolve_display_name(c); }},
    {"event.listen", "event.listen",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       auto name = c.string_argument("event");
       if (!name) return c.reject(name.error().message);
       auto scope = subscription_scope(c);
       if (!scope) return c.reject(scope.error().message);
       w.subscriptions.listen(name.value(), scope.value());
       c.resolve(nullptr);
     }},
    {"event.unlisten", "event.unlisten",
     [](GtkShell&, WebWindow& w, CommandCall& c) {
       auto name = c.string_argument("event");
       if (!name) return c.reject(name.error().message);
       // The scope is read just as for event.listen, so leaving own_window out means everywhere
       // here too.
       auto scope = subscription_scope(c);
       if (!scope) return c.reject(scope.error().message);
       w.subscriptions.unlisten(name.value(), scope.value());
       c.resolve(nullptr);
     }},
    {"event.emit", "event.emit",
     [](GtkShell& shell, WebWindow& w, CommandCall& c) {
       auto name = c.string_argument("event");
       if (!name) return c.reject(name.error().message);
       // An event without a payload is emitted with JSON null. The label passed on is that of the
       // window whose page emits it.
       shell.emit(name.value(), c.arguments().value("payload", json()), w.label());
       c.resolve(nullptr);
     }},
};

}  // namespace

// Looks at the prefix alone: "shell:nothing" passes here and is rejected as unknown by
// run_shell_operation.
bool is_shell_operation(std::string_view command) {
  return command.starts_with(kPrefix);
}

void run_shell_operation(GtkShell& shell, WebWindow& window, CommandCall& call) {
  // Needs a name that is_shell_operation accepted, since six characters are cut off without a look
  // at them: "shell:window.title" becomes "window.title".
  const std::string_view name = std::string_view(call.name()).substr(kPrefix.size());
  for (const Operation& operation : kOperations) {
    if (operation.name != name) continue;
    // Asked anew for each call, with the page's address at that moment, and before the operation
    // reads any argument.
    if (!shell.policy().allows(operation.permission, window.label(), is_app_origin(window.page_uri()))) {
      call.reject("not allowed: \"" + call.name() + "\" needs the permission \"" +
                  std::string(operation.permission) + "\"");
      return;
    }
    operation.run(shell, window, call);
    return;
  }
  call.reject("unknown command \"" + call.name() + "\"");
}

}  // namespace shell
