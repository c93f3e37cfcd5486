#include "shell/app.hpp"

#include <gtk/gtk.h>

#include "access_policy.hpp"
#include "config.hpp"
#include "gtk/color_scheme.hpp"
#include "gtk/gtk_shell.hpp"

namespace shell {

struct App::Impl {
  std::shared_ptr<GtkShell> shell;
  SetupHandler setup;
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

  if (!gtk_init_check()) return Error{"no display could be opened"};
  follow_desktop_color_scheme();

  auto shell = std::make_shared<GtkShell>(std::move(config).value(), std::move(policy).value(), context.pages,
                                          ShellHandlers{std::move(dispatch_)});
  return App(std::make_shared<App::Impl>(App::Impl{std::move(shell), std::move(on_setup_)}));
}

Handle App::handle() const {
  return Handle(impl_->shell);
}

void App::run() {
  impl_->shell->run(impl_->setup);
}

}  // namespace shell
