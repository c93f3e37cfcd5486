#pragma once

#include <nlohmann/json.hpp>

#include "shell/command.hpp"
#include "shell/result.hpp"

namespace host {

// A command's outcome: its JSON value, or the Turkish text the page shows.
using CommandResult = shell::Result<nlohmann::json>;

// Runs the program's command named by `call`, if there is one by exactly that name.
bool dispatch_command(shell::CommandCall& call);

}  // namespace host
