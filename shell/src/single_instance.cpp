#include "single_instance.hpp"

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "display_key.hpp"
#include "launch_message.hpp"
#include "forwarding_client.hpp"
#include "instance_folder.hpp"
#include "instance_lock.hpp"
#include "unix_socket.hpp"
#include "shell/process.hpp"

namespace shell {
namespace {

// Beside the lock ("-sim"), the socket where the running instance takes
// later launches ("-sic"). Both are named for the display too: a launch from
// another display (a second seat, a nested session, a remote one) starts an
// instance of its own there. One instance serving two displays would be
// ended by either: the toolkit ends the process when a display's connection
// is lost, as a remote one is when its session ends.
constexpr std::string_view kLockSuffix = "-sim";
constexpr std::string_view kSocketSuffix = "-sic";

// The lock is taken a moment before the socket listens, and let go a moment
// after it closes; a later launch that falls between tries again.
constexpr int kAttempts = 20;
constexpr auto kPause = std::chrono::milliseconds(25);

// GTK's library constructor takes the X launcher's token
// (DESKTOP_STARTUP_ID) out of the environment as the library is loaded:
// before main() in a program that links the windows' half, such as the
// tests' own, and only after this in one that loads it as a module. The
// environment the process was started with, which the kernel keeps as it
// was, holds the token either way.
std::string activation_token() {
  std::ifstream file("/proc/self/environ", std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::string wayland_token;
  std::string startup_id;
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    const std::string_view entry = std::string_view(all).substr(start, end - start);
    if (entry.starts_with("XDG_ACTIVATION_TOKEN=")) wayland_token = entry.substr(entry.find('=') + 1);
    if (entry.starts_with("DESKTOP_STARTUP_ID=")) startup_id = entry.substr(entry.find('=') + 1);
    start = end + 1;
  }
  return !wayland_token.empty() ? wayland_token : startup_id;
}

}  // namespace

Result<InstanceClaim> claim_instance(std::string_view identifier) {
  auto folder = instance_folder(identifier);
  if (!folder) return folder.error();
  const std::string display = own_display_key();
  const std::string base = folder.value() + "/" + std::string(identifier) + (display.empty() ? "" : "-" + display);
  const std::string lock_path = base + std::string(kLockSuffix);
  const std::string socket_path = base + std::string(kSocketSuffix);

  std::optional<std::string> frame;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    auto lock = try_instance_lock(lock_path);
    if (!lock) return lock.error();
    if (lock.value() == LockState::kTaken) {
      auto listening = listen_for_launches(socket_path);
      if (!listening) return listening.error();
      return InstanceClaim{LaunchRole::kRunningInstance, listening.value()};
    }

    if (!frame) {
      auto encoded = encode_launch_message({activation_token(), working_directory(), process_arguments()});
      if (!encoded) return encoded.error();
      frame = std::move(encoded).value();
    }
    switch (hand_over_launch(socket_path, *frame)) {
      case Handover::kDelivered:
        return InstanceClaim{LaunchRole::kHandedOver, -1};
      case Handover::kUnreachable:
        std::this_thread::sleep_for(kPause);
        break;
      case Handover::kLost:
        break;
      case Handover::kUnanswered:
        // A stopped or hung instance: the document opens here instead.
        return InstanceClaim{LaunchRole::kIndependent, -1};
    }
  }
  return InstanceClaim{LaunchRole::kIndependent, -1};
}

}  // namespace shell
