// A later launch's frame, as any process of the user could send it: reading
// it never fails badly, and what it reads survives encoding and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "launch_message.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const shell::FrameReading reading = shell::read_launch_frame(bytes);
  if (reading.status != shell::FrameStatus::kComplete) return 0;
  auto encoded = shell::encode_launch_message(reading.message);
  if (!encoded) return 0;  // a decoded field never holds a NUL; only an oversize message fails
  const shell::FrameReading again = shell::read_launch_frame(encoded.value());
  if (again.status != shell::FrameStatus::kComplete || !(again.message == reading.message)) std::abort();
  return 0;
}
