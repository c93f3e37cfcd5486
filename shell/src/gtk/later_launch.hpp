#pragma once

#include <memory>

#include "../launch_message.hpp"
#include "gtk_shell.hpp"
#include "shell/app.hpp"

namespace shell {

// Opens the window that the program answers a later launch with: the program
// chooses it off the UI thread, and the shell opens it on the UI thread with
// the launch's activation token, so that the desktop raises it as the window
// the user asked for. `pending` keeps the instance running until then.
void open_later_launch(const std::shared_ptr<GtkShell>& shell, LaunchMessage launch, std::shared_ptr<void> pending,
                       const SecondLaunchHandler& window_for, const WindowRefused& refused);

}  // namespace shell
