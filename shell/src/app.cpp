#include "shell/app.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <optional>

#include "access_policy.hpp"
#include "config.hpp"
#include "process_end.hpp"
#include "single_instance.hpp"
#include "toolkit.hpp"
#include "trace_watch.hpp"
#include "tuning.hpp"

// Linked in by programs that want the windows' half from the start; any
// other program loads it from the module installed with it.
extern "C" shell::Toolkit* shell_start_toolkit(shell::ToolkitStart*, shell::Error*) __attribute__((weak));

namespace shell {
namespace {

// Found through the program's own run path, beside it in a build and in its
// private library folder once installed.
constexpr const char* kToolkitModule = "libshell-toolkit.so";

using StartToolkit = Toolkit* (*)(ToolkitStart*, Error*);

// Null, with `error` set, when the module cannot be loaded.
StartToolkit toolkit_entry(Error& error) {
  if (shell_start_toolkit != nullptr) return &shell_start_toolkit;
  // Kept for the life of the process: its code runs until the process ends.
  void* module = dlopen(kToolkitModule, RTLD_NOW | RTLD_LOCAL);
  void* entry = module != nullptr ? dlsym(module, "shell_start_toolkit") : nullptr;
  if (entry == nullptr) error = Error{std::string("the windows' module could not be loaded: ") + dlerror()};
  return reinterpret_cast<StartToolkit>(entry);
}

// The running instance's socket, or none when this launch runs on its own. A
// launch handed over to the running instance ends the process here. A launch
// that can neither claim nor hand over still shows its document, silently:
// the program writes nothing to standard error of its own.
std::optional<int> claim_single_instance(const Config& config) {
  auto claim = claim_instance(config.identifier);
  if (!claim) return std::nullopt;
  switch (claim.value().role) {
    case LaunchRole::kRunningInstance:
      return claim.value().listening_socket;
    case LaunchRole::kHandedOver:
      end_process(EXIT_SUCCESS);
    case LaunchRole::kIndependent:
      break;
  }
  return std::nullopt;
}

}  // namespace

struct App::Impl {
  std::unique_ptr<Toolkit> toolkit;
  SetupHandler setup;
};

Builder& Builder::single_instance(SecondLaunchHandler on_second_launch, WindowRefused on_refused) {
  on_second_launch_ = std::move(on_second_launch);
  on_refused_ = std::move(on_refused);
  return *this;
}

Builder& Builder::window_ahead(WindowAheadOptions made_ahead) {
  window_ahead_ = std::move(made_ahead);
  return *this;
}

Builder& Builder::dialogs() {
  dialogs_ = true;
  return *this;
}

Builder& Builder::save_dialog(SaveFileRequest request) {
  save_dialog_ = std::move(request);
  return *this;
}

Builder& Builder::commands(CommandHandler dispatch) {
  dispatch_ = std::move(dispatch);
  return *this;
}

Builder& Builder::embedded_viewer(EmbeddedViewer viewer) {
  viewer_ = std::move(viewer);
  return *this;
}

Builder& Builder::shortcuts(std::vector<Shortcut> shortcuts) {
  shortcuts_ = std::move(shortcuts);
  return *this;
}

Builder& Builder::setup(SetupHandler on_setup) {
  on_setup_ = std::move(on_setup);
  return *this;
}

void tune(Builder& builder, Tuning tuning) {
  watch_trace(tuning.watch);
  builder.tuning_ = std::make_shared<const Tuning>(std::move(tuning));
}

Result<App> Builder::start(const AppContext& context) {
  auto config = parse_config(context.configuration);
  if (!config) return config.error();
  auto policy = AccessPolicy::parse(context.capabilities);
  if (!policy) return policy.error();

  // Before the toolkit is loaded or a display opened: a launch that is handed
  // over needs neither and ends quickly.
  std::optional<int> listening;
  if (on_second_launch_) listening = claim_single_instance(config.value());

  Error error;
  StartToolkit entry = toolkit_entry(error);
  if (entry == nullptr) return error;
  ToolkitStart start{std::move(config).value(), std::move(policy).value(), context.resources,
                     std::move(dispatch_), dialogs_, std::move(save_dialog_), std::move(viewer_), std::move(shortcuts_), listening,
                     std::move(on_second_launch_), std::move(on_refused_), std::move(window_ahead_),
                     tuning_ ? tuning_ : std::make_shared<const Tuning>()};
  std::unique_ptr<Toolkit> toolkit(entry(&start, &error));
  if (toolkit == nullptr) return error;
  return App(std::make_shared<App::Impl>(App::Impl{std::move(toolkit), std::move(on_setup_)}));
}

Handle App::handle() const {
  return impl_->toolkit->handle();
}

void App::run() {
  impl_->toolkit->run(impl_->setup);
  std::abort();  // never reached: run() ends the process
}

}  // namespace shell
