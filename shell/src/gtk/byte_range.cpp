#include "byte_range.hpp"

#include <optional>

namespace shell {

RangeRequest requested_range(SoupMessageHeaders* headers, std::uint64_t size) {
  const RangeRequest whole{RangeKind::kWhole, {0, size}};
  SoupRange* ranges = nullptr;
  int count = 0;
  // With a size, libsoup makes every range explicit and merges those that
  // overlap; it neither clamps them to the resource nor drops those past it.
  if (headers == nullptr || !soup_message_headers_get_ranges(headers, static_cast<goffset>(size), &ranges, &count)) {
    return whole;
  }
  std::optional<ByteRange> kept;
  bool several = false;
  for (int i = 0; i < count; ++i) {
    // A suffix longer than the resource begins before it: at its start.
    const auto first = static_cast<std::uint64_t>(ranges[i].start < 0 ? 0 : ranges[i].start);
    const auto last = static_cast<std::uint64_t>(ranges[i].end);
    if (first >= size || ranges[i].end < ranges[i].start) continue;
    several = kept.has_value();
    kept = ByteRange{first, (last < size ? last : size - 1) - first + 1};
  }
  soup_message_headers_free_ranges(headers, ranges);
  if (!kept) return {RangeKind::kUnsatisfiable, {}};
  if (several) return whole;
  return {RangeKind::kPartial, *kept};
}

}  // namespace shell
