#pragma once

#include <string_view>

#include "access_policy.hpp"
#include "config.hpp"
#include "page_window.hpp"
#include "shell/command.hpp"
#include "shell/embedded_viewer.hpp"

namespace shell {

// What the shell's own operations reach beyond the calling window.
struct OperationContext {
  const Config& config;
  const AccessPolicy& policy;
  const EmbeddedViewer& viewer;
};

// Whether `command` names one of the shell's own operations ("shell:...").
bool is_shell_operation(std::string_view command);

// Runs the operation for the page of `window` if the access policy grants it;
// otherwise rejects the call and changes nothing. The call's handle reaches
// the shell itself, for what concerns more than the window.
void run_shell_operation(const OperationContext& context, PageWindow& window, CommandCall& call);

}  // namespace shell
