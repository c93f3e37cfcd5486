#pragma once

#include <cstdint>

#include <libsoup/soup.h>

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

// What the Range header of a request for a resource of `size` bytes asks
// for. Ranges that begin past the end are left out, and unsatisfiable when
// nothing else is asked for. Overlapping ranges count as one; several apart
// are answered with the whole resource, as HTTP allows, and so is a header
// that cannot be read.
RangeRequest requested_range(SoupMessageHeaders* headers, std::uint64_t size);

}  // namespace shell
