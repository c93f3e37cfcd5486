// Which bytes a request's Range header asks of the file scheme, read by
// libsoup from the headers as the engine hands them over.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "gtk/byte_range.hpp"

namespace {

struct RangeCase {
  const char* name;
  // No value means that the request has no Range header at all, which is a different case from an
  // empty one.
  std::optional<std::string_view> header;
  std::uint64_t size;
  shell::RangeKind kind;
  std::uint64_t first;   // for kPartial
  std::uint64_t length;  // for kPartial
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

shell::RangeRequest requested(std::optional<std::string_view> header, std::uint64_t size) {
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST);
  // libsoup wants a terminated string, which a string_view does not promise, hence the copy.
  if (header) soup_message_headers_append(headers, "Range", std::string(*header).c_str());
  const shell::RangeRequest request = shell::requested_range(headers, size);
  soup_message_headers_unref(headers);
  return request;
}

class ParseRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ParseRange, Gives) {
  const RangeCase& c = GetParam();
  const shell::RangeRequest request = requested(c.header, c.size);
  // Fatal, because which range is expected depends on the kind. For kUnsatisfiable the range is
  // not checked.
  ASSERT_EQ(request.kind, c.kind);
  if (c.kind == shell::RangeKind::kPartial) {
    EXPECT_EQ(request.range.first, c.first);
    EXPECT_EQ(request.range.length, c.length);
  } else if (c.kind == shell::RangeKind::kWhole) {
    EXPECT_EQ(request.range.first, 0u);
    EXPECT_EQ(request.range.length, c.size);
  }
}

using enum shell::RangeKind;
// Both ends of a range count, so 0-4 is 5 bytes, and the suffix -3 of 10 bytes starts at 7. An end
// past the size is cut: 5-100 leaves 5 bytes. Ranges that stay apart, like 0-1,4-5, give the whole
// file, while 0-4,2-8 join into bytes 0 to 8, which are 9. A last position too large for 64 bits
// is not cut but makes the header count for nothing, as malformed ones do.
const RangeCase kRangeCases[] = {
    {"NoHeader", std::nullopt, 10, kWhole, 0, 0},
    {"FirstFive", "bytes=0-4", 10, kPartial, 0, 5},
    {"FromFive", "bytes=5-", 10, kPartial, 5, 5},
    {"LastThree", "bytes=-3", 10, kPartial, 7, 3},
    {"OneByte", "bytes=9-9", 10, kPartial, 9, 1},
    {"EndBeyondClamps", "bytes=5-100", 10, kPartial, 5, 5},
    {"SuffixBeyondClamps", "bytes=-100", 10, kPartial, 0, 10},
    {"FirstAtSize", "bytes=10-", 10, kUnsatisfiable, 0, 0},
    {"FirstBeyond", "bytes=20-30", 10, kUnsatisfiable, 0, 0},
    {"EmptySuffix", "bytes=-0", 10, kUnsatisfiable, 0, 0},
    {"EmptyResource", "bytes=0-", 0, kUnsatisfiable, 0, 0},
    {"MultiRange", "bytes=0-1,4-5", 10, kWhole, 0, 0},
    {"Reversed", "bytes=4-2", 10, kWhole, 0, 0},
    {"OtherUnit", "items=0-4", 10, kWhole, 0, 0},
    {"NoNumbers", "bytes=-", 10, kWhole, 0, 0},
    {"Letters", "bytes=a-b", 10, kWhole, 0, 0},
    {"TrailingJunk", "bytes=0-4x", 10, kWhole, 0, 0},
    {"NegativeFirst", "bytes=--3", 10, kWhole, 0, 0},
    {"Junk", "junk", 10, kWhole, 0, 0},
    {"Empty", "", 10, kWhole, 0, 0},
    // Several ranges: those that overlap are one, and those past the end are
    // left out, as HTTP has it.
    {"OverlappingAreOne", "bytes=0-4,2-8", 10, kPartial, 0, 9},
    {"TheSameTwice", "bytes=3-5,3-5", 10, kPartial, 3, 3},
    {"SuffixOverlappingAnother", "bytes=-3,7-", 10, kPartial, 7, 3},
    {"TwoSuffixes", "bytes=-3,-2", 10, kPartial, 7, 3},
    {"OneBeyondTheEndIsLeftOut", "bytes=20-30,0-4", 10, kPartial, 0, 5},
    {"AllBeyondTheEnd", "bytes=10-,20-30", 10, kUnsatisfiable, 0, 0},
    {"SuffixOfAnEmptyResource", "bytes=-3", 0, kUnsatisfiable, 0, 0},
    {"SpacesAroundTheList", "bytes = 0-4 , 3-6", 10, kPartial, 0, 7},
    {"LastBeyondAnyNumber", "bytes=0-99999999999999999999", 10, kWhole, 0, 0},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseRange, ::testing::ValuesIn(kRangeCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
