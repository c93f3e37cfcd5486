// The windows' half of the shell, started from its one entry point.
#include <gtk/gtk.h>

#include "../fatal.hpp"
#include "../rendering.hpp"
#include "../stage_times.hpp"
#include "../toolkit.hpp"
#include "app_icon.hpp"
#include "app_resources.hpp"
#include "color_scheme.hpp"
#include "display.hpp"
#include "forwarding_server.hpp"
#include "gtk_shell.hpp"
#include "later_launch.hpp"
#include "process_memory.hpp"
#include "web_context.hpp"
#include "shell/tasks.hpp"

namespace shell {
namespace {

class GtkToolkit final : public Toolkit {
 public:
  GtkToolkit(std::shared_ptr<GtkShell> shell, std::unique_ptr<ForwardingServer> forwarding)
      : shell_(std::move(shell)), forwarding_(std::move(forwarding)) {}

  Handle handle() override { return Handle(shell_); }
  [[noreturn]] void run(const SetupHandler& setup) override { shell_->run(setup); }

 private:
  std::shared_ptr<GtkShell> shell_;
  std::unique_ptr<ForwardingServer> forwarding_;
};

Result<std::unique_ptr<Toolkit>> start_toolkit(ToolkitStart& start) {
  mark_stage("toolkit-started");
  const bool software_only = !has_gpu();
  // The toolkit names every window for the program (X11's WM_CLASS,
  // Wayland's app id) by the process's name, and docks match that name with
  // the desktop entry, which is named for the identifier. A window given no
  // title of its own is titled with the program's name for people.
  g_set_prgname(start.config.identifier.c_str());
  g_set_application_name(start.config.package.name.c_str());
  if (!open_display(software_only)) return Error{"no display could be opened"};
  mark_stage("gtk-initialised");
  if (software_only) keep_frame_memory();
  // The engine makes its content filter on a thread of its own while the rest
  // is set up; not sooner, since opening the display changes the environment,
  // which no other thread may read meanwhile.
  prepare_web_engine(start.config.identifier, start.tuning->close_network, start.tuning->network_rules);
  follow_desktop_color_scheme();
  auto resources = register_app_resources(start.resources);
  if (!resources) return resources.error();
  use_application_icon(resources.value(), start.config.identifier);

  std::function<void(const Handle&)> prepare_viewer = start.viewer.prepare;
  // Only a launch that later launches are handed to keeps a window for them.
  ShellHandlers handlers{std::move(start.commands), start.dialogs, std::move(start.save_dialog),
                         std::move(start.viewer), std::move(start.shortcuts),
                         start.listening_socket ? std::move(start.window_ahead) : WindowAheadOptions()};
  auto shell = std::make_shared<GtkShell>(std::move(start.config), std::move(start.policy), resources.value(),
                                          std::move(handlers), start.tuning, software_only);
  if (prepare_viewer) run_detached([prepare_viewer, handle = Handle(shell)] { prepare_viewer(handle); });
  std::unique_ptr<ForwardingServer> forwarding;
  if (start.listening_socket) {
    std::shared_ptr<const Tuning> tuning = start.tuning;
    forwarding = std::make_unique<ForwardingServer>(
        *start.listening_socket, [shell] { return shell->keep_running(); },
        [tuning](std::function<void()> then) { tuning->hold(kHoldLaunchBeforeAnswer, std::move(then)); },
        [shell, tuning, window_for = std::move(start.on_second_launch), refused = std::move(start.on_refused)](
            LaunchMessage launch, std::shared_ptr<void> pending) {
          tuning->hold(kHoldLaunchAfterAnswer, [shell, window_for, refused, launch = std::move(launch), pending] {
            open_later_launch(shell, launch, pending, window_for, refused);
          });
        });
  }
  return std::unique_ptr<Toolkit>(std::make_unique<GtkToolkit>(std::move(shell), std::move(forwarding)));
}

}  // namespace
}  // namespace shell

extern "C" shell::Toolkit* shell_start_toolkit(shell::ToolkitStart* start, shell::Error* error) {
  shell::Toolkit* started = nullptr;
  // The entry is a C function, which nothing thrown may cross; a failed start
  // is an error value.
  shell::guard_callback([&] {
    auto toolkit = shell::start_toolkit(*start);
    if (toolkit) {
      started = toolkit.value().release();
    } else {
      *error = toolkit.error();
    }
  });
  return started;
}
