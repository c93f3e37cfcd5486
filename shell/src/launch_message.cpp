/*
 * Turns a launch into one frame of bytes and back. The encoder joins the fields and puts the
 * header before them; the reader takes the bytes received so far and reports them incomplete until
 * the header and the whole payload are there. Both use the same code and limit, so a frame that
 * the encoder made is accepted.
 */
#include "launch_message.hpp"

namespace shell {
namespace {

// Lowest byte first, whatever the machine's own order: 258 goes out as 2, 1, 0, 0.
void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xffu));
}

std::uint32_t get_u32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return value;
}

}  // namespace

Result<std::string> encode_launch_message(const LaunchMessage& message) {
  std::vector<std::string_view> fields = {message.activation_token, message.working_directory};
  fields.insert(fields.end(), message.arguments.begin(), message.arguments.end());
  std::string payload;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].find('\0') != std::string_view::npos) return Error{"a field of the launch holds a NUL byte"};
    if (i > 0) payload.push_back('\0');
    payload.append(fields[i]);
  }
  if (payload.size() > kMaxLaunchPayload) return Error{"the command line is too long to hand over"};

  std::string frame;
  frame.reserve(kLaunchHeaderSize + payload.size());
  put_u32(frame, kLaunchMessageCode);
  put_u32(frame, static_cast<std::uint32_t>(payload.size()));
  frame.append(payload);
  return frame;
}

FrameReading read_launch_frame(std::string_view received) {
  if (received.size() < kLaunchHeaderSize) return {};
  const std::uint32_t code = get_u32(received);
  const std::size_t length = get_u32(received.substr(4));
  if (code != kLaunchMessageCode || length > kMaxLaunchPayload) return {FrameStatus::kRejected, {}};
  // The header is known to be there, so the subtraction cannot wrap below zero.
  if (received.size() - kLaunchHeaderSize < length) return {};

  std::string_view payload = received.substr(kLaunchHeaderSize, length);
  std::vector<std::string> fields;
  // Each NUL separates two fields, so n of them give n + 1: a payload of a single NUL is an empty
  // token and an empty working directory, with no arguments.
  while (true) {
    const std::size_t end = payload.find('\0');
    fields.emplace_back(payload.substr(0, end));
    if (end == std::string_view::npos) break;
    payload.remove_prefix(end + 1);
  }
  // The token and the working directory are always there, even empty.
  if (fields.size() < 2) return {FrameStatus::kRejected, {}};

  FrameReading reading{FrameStatus::kComplete, {}};
  reading.message.activation_token = std::move(fields[0]);
  reading.message.working_directory = std::move(fields[1]);
  reading.message.arguments.assign(std::make_move_iterator(fields.begin() + 2),
                                   std::make_move_iterator(fields.end()));
  return reading;
}

}  // namespace shell
