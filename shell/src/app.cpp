#include "shell/app.hpp"

#include <cstdlib>
#include <optional>

#include <gtk/gtk.h>

#include "access_policy.hpp"
#include "config.hpp"
#include "rendering.hpp"
#include "gtk/app_icon.hpp"
#include "gtk/color_scheme.hpp"
#include "gtk/forwarding_server.hpp"
#include "gtk/gtk_shell.hpp"
#include "gtk/launch_backend.hpp"
#include "gtk/single_instance.hpp"

namespace shell {
namespace {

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
      std::exit(EXIT_SUCCESS);
    case LaunchRole::kIndependent:
      break;
  }
  return std::nullopt;
}

}  // namespace

struct App::Impl {
  std::shared_ptr<GtkShell> shell;
  SetupHandler setup;
  std::unique_ptr<ForwardingServer> forwarding;
};

Builder& Builder::single_instance(SecondLaunchHandler on_second_launch) {
  on_second_launch_ = std::move(on_second_launch);
  return *this;
}

Builder& Builder::dialogs() {
  dialogs_ = true;
  return *this;
}

Builder& Builder::commands(CommandHandler dispatch) {
  dispatch_ = std::move(dispatch);
  return *this;
}

Builder& Builder::setup(SetupHandler on_setup) {
  on_setup_ = std::move(on_setup);
  return *this;
}

Result<App> Builder::start(const AppContext& context) {
  auto config = parse_config(context.configuration);
  if (!config) return config.error();
  auto policy = AccessPolicy::parse(context.capabilities);
  if (!policy) return policy.error();

  // Before the display is opened: a launch that is handed over needs none and
  // ends quickly.
  std::optional<int> listening;
  if (on_second_launch_) listening = claim_single_instance(config.value());

  // GTK reads its renderer's name once, at the first window. Without a GPU
  // its GL renderer would rasterise in software; cairo draws the same for
  // less. A renderer the user names stays in force.
  if (!has_gpu()) g_setenv("GSK_RENDERER", "cairo", FALSE);
  if (!gtk_init_check()) return Error{"no display could be opened"};
  follow_desktop_color_scheme();
  if (auto icon = use_application_icon(context.icon_theme, config.value().identifier); !icon) return icon.error();

  auto shell = std::make_shared<GtkShell>(std::move(config).value(), std::move(policy).value(), context.pages,
                                          ShellHandlers{std::move(dispatch_), dialogs_});
  std::unique_ptr<ForwardingServer> forwarding;
  if (listening) {
    forwarding = std::make_unique<ForwardingServer>(
        *listening, [shell, handler = std::move(on_second_launch_)](LaunchMessage launch) {
          Handle launch_shell(std::make_shared<LaunchBackend>(shell, std::move(launch.activation_token)));
          handler(std::move(launch_shell), std::move(launch.arguments), std::move(launch.working_directory));
        });
  }
  return App(std::make_shared<App::Impl>(App::Impl{std::move(shell), std::move(on_setup_), std::move(forwarding)}));
}

Handle App::handle() const {
  return Handle(impl_->shell);
}

void App::run() {
  impl_->shell->run(impl_->setup);
}

}  // namespace shell
