/*
 * Turns the text of a Range header into the span of bytes to serve. Text that cannot be read as
 * one range falls back to the whole resource, while a readable range that covers no existing byte
 * is unsatisfiable.
 */
#include "byte_range.hpp"

#include <charconv>

namespace shell {
namespace {

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first non-digit, so the end check is what refuses "12x"; a
  // number past 64 bits sets the error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RangeRequest parse_range(std::optional<std::string_view> header, std::uint64_t size) {
  const RangeRequest whole{RangeKind::kWhole, {0, size}};
  if (!header) return whole;
  std::string_view ranges = trim(*header);
  if (!ranges.starts_with("bytes=")) return whole;
  ranges = trim(ranges.substr(6));
  if (ranges.find(',') != std::string_view::npos) return whole;
  std::size_t dash = ranges.find('-');
  if (dash == std::string_view::npos) return whole;
  std::string_view first_text = trim(ranges.substr(0, dash));
  std::string_view last_text = trim(ranges.substr(dash + 1));
  const RangeRequest unsatisfiable{RangeKind::kUnsatisfiable, {}};

  if (first_text.empty()) {  // "-N": the last N bytes
    auto suffix = number(last_text);
    if (!suffix) return whole;
    if (*suffix == 0 || size == 0) return unsatisfiable;
    // Of 100 bytes, "-30" gives {70, 30} and "-500" is cut to {0, 100}, so size - length cannot
    // wrap.
    std::uint64_t length = *suffix < size ? *suffix : size;
    return {RangeKind::kPartial, {size - length, length}};
  }
  auto first = number(first_text);
  if (!first) return whole;
  // An empty resource has no last byte, and size - 1 would wrap.
  std::uint64_t last = size == 0 ? 0 : size - 1;
  if (!last_text.empty()) {
    auto given = number(last_text);
    if (!given || *given < *first) return whole;
    if (*given < last) last = *given;
  }
  if (*first >= size) return unsatisfiable;
  // Here first <= last < size, so "10-19" of 100 gives {10, 10}.
  return {RangeKind::kPartial, {*first, last - *first + 1}};
}

}  // namespace shell
