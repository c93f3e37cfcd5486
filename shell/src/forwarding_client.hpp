#pragma once

#include <string>
#include <string_view>

namespace shell {

enum class Handover {
  kDelivered,    // the running instance has dealt with the launch
  kUnreachable,  // nothing accepts connections at the socket
  kLost,         // connected, but the answer never came: the instance went away
  kUnanswered,   // the instance took the launch but did not answer in time
};

// Sends the framed launch to the running instance and waits for its answer.
Handover hand_over_launch(const std::string& socket_path, std::string_view frame);

}  // namespace shell
