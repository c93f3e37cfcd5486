#pragma once

#include <string_view>

#include "shell/command.hpp"

namespace shell {

class GtkShell;
class WebWindow;

// Whether `command` names one of the shell's own operations ("shell:...").
bool is_shell_operation(std::string_view command);

// Runs the operation for the page of `window` if the access policy grants it;
// otherwise rejects the call and changes nothing.
void run_shell_operation(GtkShell& shell, WebWindow& window, CommandCall& call);

}  // namespace shell
