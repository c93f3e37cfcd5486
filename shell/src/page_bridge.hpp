#pragma once

#include <functional>
#include <string>

#include "page_window.hpp"
#include "shell/command.hpp"
#include "shell/handle.hpp"
#include "shell_operations.hpp"

namespace shell {

// Where the calls of the pages' bridges go: the shell's own operations and
// the program's commands.
struct BridgeRoutes {
  OperationContext operations;
  const CommandHandler& commands;
};

// Answers `message`, a call from the bridge in the page of `window`, exactly
// once through `reply`, whatever it holds: the command's value or its error,
// as the bridge's JSON text. The call's handle is `shell`. UI thread only;
// the answer may follow from any thread.
void answer_page_call(const std::string& message, PageWindow& window, const BridgeRoutes& routes, Handle shell,
                      std::function<void(std::string answer)> reply);

}  // namespace shell
