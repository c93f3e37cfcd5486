#pragma once

#include <optional>
#include <string_view>

#include "access_policy.hpp"
#include "config.hpp"
#include "tuning.hpp"
#include "shell/app.hpp"

namespace shell {

// What the half of the shell that shows windows starts from.
struct ToolkitStart {
  Config config;
  AccessPolicy policy;
  std::string_view resources;  // AppContext::resources
  CommandHandler commands;
  bool dialogs = false;
  SaveFileRequest save_dialog;
  EmbeddedViewer viewer;
  std::vector<Shortcut> shortcuts;
  // Set when this launch is the running instance: later launches arrive here.
  std::optional<int> listening_socket;
  SecondLaunchHandler on_second_launch;
  WindowRefused on_refused;
  WindowAheadOptions window_ahead;  // of use only with a listening socket
  std::shared_ptr<const Tuning> tuning;
};

// The windows' half, started: the display is open and the engine is ready.
class Toolkit {
 public:
  virtual ~Toolkit() = default;
  virtual Handle handle() = 0;
  [[noreturn]] virtual void run(const SetupHandler& setup) = 0;
};

}  // namespace shell

// The one entry point of the windows' half: the started toolkit, or null with
// `error` set. A launch handed over to the running instance never loads it.
extern "C" shell::Toolkit* shell_start_toolkit(shell::ToolkitStart* start, shell::Error* error);
