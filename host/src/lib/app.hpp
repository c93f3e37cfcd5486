#pragma once

#include <string>
#include <vector>

#include "shell/app.hpp"

namespace host {

// Starts the shell and gives this thread to its event loop; never returns.
[[noreturn]] void run_app();
// The same with `context` and `builder` in place of the program's own
// (app_context() and program_builder()).
[[noreturn]] void run_app(const shell::AppContext& context, shell::Builder builder);

// The shell as the program registers it: the single-instance facility, the
// dialogs, the commands, the engine's viewer and the set-up step.
shell::Builder program_builder();

// The set-up step: opens the first window with the launch's PDF, if any.
void on_setup(shell::Handle shell);

// The window of a later launch, forwarded by the single-instance facility:
// a document window with the first PDF among its arguments, if any.
shell::WindowOptions on_second_launch(std::vector<std::string> arguments, std::string working_directory);

// Everything the program knows about itself, compiled in.
shell::AppContext app_context();

}  // namespace host
