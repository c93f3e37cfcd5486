#include "shell_operations.hpp"

#include <string>

#include "file_grant.hpp"
#include "origin.hpp"
#include "shell/path_text.hpp"

namespace shell {
namespace {

using nlohmann::json;

constexpr std::string_view kPrefix = "shell:";

// A row of the table. `run` is a plain function pointer, so the lambdas there can capture nothing
// and get what they need as parameters.
struct Operation {
  std::string_view name;
  std::string_view permission;
  void (*run)(const OperationContext& context, PageWindow& window, CommandCall& call);
};

// On false `out` is left as it was. The key must be known to exist before it is read, as [] on a
// const JSON object does not allow a missing one. The type test is strict: 800 is read, while
// 800.0 and "800" are refused.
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
  // Arguments that are no object contain no key, so they give the fallback too.
  if (!call.arguments().contains(key)) return fallback;
  return call.string_argument(key);
}

// "own_window": true listens to the events of the page's own window only.
Result<EventSubscriptions::Scope> subscription_scope(const CommandCall& call) {
  const json& args = call.arguments();
  if (!args.contains("own_window")) return EventSubscriptions::Scope::kEverywhere;
  if (!args["own_window"].is_boolean()) {
    return Error{"invalid arguments for command \"" + call.name() + "\": \"own_window\" is not a boolean"};
  }
  return args["own_window"].get<bool>() ? EventSubscriptions::Scope::kOwnWindow : EventSubscriptions::Scope::kEverywhere;
}

// Listens to or stops listening to the event the call names.
void subscribe(PageWindow& window, CommandCall& call,
               void (EventSubscriptions::*change)(std::string_view, EventSubscriptions::Scope)) {
  // Both arguments are read before `change`, which is listen or unlisten, is called: a malformed
  // call leaves the subscriptions as they were.
  auto name = call.string_argument("event");
  if (!name) return call.reject(name.error().message);
  auto scope = subscription_scope(call);
  if (!scope) return call.reject(scope.error().message);
  (window.subscriptions().*change)(name.value(), scope.value());
  call.resolve(nullptr);
}

void reject_invalid(CommandCall& call, std::string_view why) {
  call.reject("invalid arguments for command \"" + call.name() + "\": " + std::string(why));
}

void resolve_size(const PageWindow& window, CommandCall& call) {
  const Size size = window.inner_size();
  call.resolve({{"width", size.width}, {"height", size.height}});
}

// How the path text is shown to the user (shell/path_text.hpp).
void resolve_display_name(CommandCall& call) {
  auto text = call.string_argument("path");
  if (!text) return call.reject(text.error().message);
  // A text that display_path cannot turn into a path comes back unchanged, so a string is not
  // refused here for naming no file.
  call.resolve(display_path(text.value()));
}

void resolve_package_info(const OperationContext& context, CommandCall& call) {
  const PackageInfo& package = context.config.package;
  call.resolve({{"name", package.name},
                {"version", package.version_text},
                {"authors", package.authors},
                {"description", package.description},
                {"package_name", package.package_name},
                {"homepage", package.homepage}});
}

const Operation kOperations[] = {
    {"app.package_info", "app.read", [](const OperationContext& x, PageWindow&, CommandCall& c) { resolve_package_info(x, c); }},
    {"window.label", "window.read", [](const OperationContext&, PageWindow& w, CommandCall& c) { c.resolve(w.label()); }},
    {"window.title", "window.read", [](const OperationContext&, PageWindow& w, CommandCall& c) { c.resolve(w.title()); }},
    {"window.inner_size", "window.read", [](const OperationContext&, PageWindow& w, CommandCall& c) { resolve_size(w, c); }},
    {"window.is_visible", "window.read",
     [](const OperationContext&, PageWindow& w, CommandCall& c) { c.resolve(w.is_visible()); }},
    {"window.is_maximized", "window.read",
     [](const OperationContext&, PageWindow& w, CommandCall& c) { c.resolve(w.is_maximized()); }},
    {"window.toggle_maximize", "window.toggle-maximize",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       w.toggle_maximize();
       c.resolve(nullptr);
     }},
    {"window.set_title", "window.set-title",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       auto title = c.string_argument("title");
       if (!title) return c.reject(title.error().message);
       w.set_title(title.value());
       c.resolve(nullptr);
     }},
    {"window.set_focus", "window.set-focus",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       w.focus();
       c.resolve(nullptr);
     }},
    {"window.show", "window.show",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       w.show();
       c.resolve(nullptr);
     }},
    {"window.hide", "window.hide",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       w.hide();
       c.resolve(nullptr);
     }},
    {"window.set_size", "window.set-size",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       int width = 0;
       int height = 0;
       if (!read_int(c, "width", width) || !read_int(c, "height", height)) {
         return reject_invalid(c, "\"width\" and \"height\" must be integers");
       }
       w.set_size({width, height});
       c.resolve(nullptr);
     }},
    {"window.set_position", "window.set-position",
     [](const OperationContext&, PageWindow&, CommandCall& c) {
       // The desktop's window manager places windows.
       c.reject("windows cannot be moved on this platform");
     }},
    {"window.minimize", "window.minimize",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       w.minimize();
       c.resolve(nullptr);
     }},
    {"window.close", "window.close",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       c.resolve(nullptr);
       w.close_soon();
     }},
    {"window.create", "window.create",
     [](const OperationContext&, PageWindow&, CommandCall& c) {
       WindowOptions options;
       auto label = c.string_argument("label");
       if (!label) return c.reject(label.error().message);
       options.label = label.value();
       auto title = optional_string(c, "title", "");
       if (!title) return c.reject(title.error().message);
       options.title = title.value();
       auto start_page = optional_string(c, "start_page", "index.html");
       if (!start_page) return c.reject(start_page.error().message);
       options.start_page = start_page.value();
       auto created = c.shell().create_window(options);
       if (created) c.resolve(nullptr);
       else c.reject(created.error().message);
     }},
    {"path.file_url", "path.file-url",
     [](const OperationContext& x, PageWindow& w, CommandCall& c) { grant_file_url(x.config.file_scope, w, c); }},
    {"path.next_file_url", "path.file-url",
     [](const OperationContext& x, PageWindow& w, CommandCall& c) { offer_next_file_url(x.viewer, w, c); }},
    {"path.display_name", "path.display-name",
     [](const OperationContext&, PageWindow&, CommandCall& c) { resolve_display_name(c); }},
    {"event.listen", "event.listen",
     [](const OperationContext&, PageWindow& w, CommandCall& c) { subscribe(w, c, &EventSubscriptions::listen); }},
    {"event.unlisten", "event.unlisten",
     [](const OperationContext&, PageWindow& w, CommandCall& c) { subscribe(w, c, &EventSubscriptions::unlisten); }},
    {"event.emit", "event.emit",
     [](const OperationContext&, PageWindow& w, CommandCall& c) {
       auto name = c.string_argument("event");
       if (!name) return c.reject(name.error().message);
       c.shell().emit(name.value(), c.arguments().value("payload", json()), w.label());
       c.resolve(nullptr);
     }},
};

}  // namespace

// Looks at the prefix alone, so "shell:nothing" counts as well: it is refused by
// run_shell_operation and never reaches the program's handler.
bool is_shell_operation(std::string_view command) {
  return command.starts_with(kPrefix);
}

// The command must begin with the prefix, as is_shell_operation tells, because its length is cut
// off unseen: "shell:window.show" is looked up as "window.show".
void run_shell_operation(const OperationContext& context, PageWindow& window, CommandCall& call) {
  const std::string_view name = std::string_view(call.name()).substr(kPrefix.size());
  for (const Operation& operation : kOperations) {
    if (operation.name != name) continue;
    // Asked anew for each call, with the address the page has now.
    if (!context.policy.allows(operation.permission, window.label(), is_app_origin(window.page_uri()))) {
      call.reject("not allowed: \"" + call.name() + "\" needs the permission \"" +
                  std::string(operation.permission) + "\"");
      return;
    }
    operation.run(context, window, call);
    return;
  }
  // No row has the name. The wording matches the one answer_page_call uses for a command that the
  // program does not know.
  call.reject("unknown command \"" + call.name() + "\"");
}

}  // namespace shell
