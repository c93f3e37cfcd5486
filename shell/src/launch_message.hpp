#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// A later launch as it is handed to the running instance: a frame of two
// little-endian u32 (the code, then the payload's length) and the payload,
// whose fields are joined by NUL bytes, the only byte that no argument, path
// or token can hold: the activation token, the working directory, then every
// argument, the program first. Fields are bytes, not texts: a path need not
// be UTF-8.
inline constexpr std::uint32_t kLaunchMessageCode = 1542;
inline constexpr std::size_t kLaunchHeaderSize = 8;
inline constexpr std::size_t kMaxLaunchPayload = std::size_t{1} << 20;

struct LaunchMessage {
  std::string activation_token;   // empty when the launcher gave none
  std::string working_directory;  // empty when unknown
  std::vector<std::string> arguments;

  bool operator==(const LaunchMessage&) const = default;
};

// Refused when a field holds a NUL byte or the payload would be too long.
Result<std::string> encode_launch_message(const LaunchMessage& message);

enum class FrameStatus {
  kIncomplete,  // more bytes are needed
  kRejected,    // wrong code, oversized or malformed: nothing is to be done
  kComplete,
};

struct FrameReading {
  FrameStatus status = FrameStatus::kIncomplete;
  LaunchMessage message;  // only for kComplete; every field as it was sent
};

// Reads the frame at the start of `received`, which may still be partial.
// An oversized or wrong header is rejected as soon as it has arrived.
FrameReading read_launch_frame(std::string_view received);

}  // namespace shell
