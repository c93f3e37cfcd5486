#pragma once

#include <string_view>

#include "shell/result.hpp"

namespace shell {

enum class LaunchRole {
  kRunningInstance,  // serves later launches on `listening_socket`
  kHandedOver,       // the running instance has the launch; end the process
  kIndependent,      // an instance is running, but it cannot be reached
};

struct InstanceClaim {
  LaunchRole role = LaunchRole::kIndependent;
  int listening_socket = -1;
};

// Decides this launch's part, before any display is opened: the first launch
// takes the instance lock and listens, a later one hands its command line,
// working directory and activation token to the running instance.
Result<InstanceClaim> claim_instance(std::string_view identifier);

}  // namespace shell
