#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace shell {

// The bytes [first, first + length) of a resource.
struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t length = 0;
};

enum class RangeKind { kWhole, kPartial, kUnsatisfiable };

struct RangeRequest {
  RangeKind kind = RangeKind::kWhole;
  ByteRange range;
};

// Reads a Range header for a resource of `size` bytes. Anything but a single
// byte range is answered with the whole resource, as HTTP allows.
RangeRequest parse_range(std::optional<std::string_view> header, std::uint64_t size);

}  // namespace shell
