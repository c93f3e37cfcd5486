// The frame a later launch hands to the running instance: what goes in comes
// out whole, and what is not a launch is told apart from what is unfinished.
#include <gtest/gtest.h>

#include <string>

#include "launch_message.hpp"

namespace {

using shell::FrameStatus;
using shell::LaunchMessage;
using namespace std::string_literals;

// Puts the least significant byte first whatever the machine's own order: 1542, which is 0x0606,
// becomes 06 06 00 00.
std::string u32(std::uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  return bytes;
}

// Checks neither the code nor the payload, so that the tests can also build frames the reader has
// to reject.
std::string frame(std::uint32_t code, const std::string& payload) {
  return u32(code) + u32(static_cast<std::uint32_t>(payload.size())) + payload;
}

TEST(LaunchMessage, TheWireFormatIsFixed) {
  auto encoded = shell::encode_launch_message({"t", "/w", {"p", "x"}});
  ASSERT_TRUE(encoded);
  // The code 1542, the length 8, then four fields with a null between them and none after the
  // last: 1+1+2+1+1+1+1 bytes. The s suffix keeps the nulls, where a plain literal would end as a
  // string.
  EXPECT_EQ(encoded.value(), "\x06\x06\0\0"s "\x08\0\0\0"s "t\0/w\0p\0x"s);
}

TEST(LaunchMessage, EveryFieldSurvivesTheRoundTrip) {
  // No argument, one empty argument and two empty ones must stay distinct, and a bar, tab or line
  // break within a field is plain data.
  const LaunchMessage cases[] = {
      {"", "", {}},
      {"", "", {""}},
      {"", "", {"", ""}},
      {"launcher-7_TIME42", "/home/user", {"/usr/bin/vellix", "a.pdf"}},
      {"", "/tmp/a|b", {"vellix", "a|b.pdf", "|", "x||y|"}},
      {"", "/home/ğüşiöç", {"vellix", "ğüşiöç İ.pdf", "with space\tand tab.pdf", "line\nbreak.pdf"}},
      {"tok", "", {"vellix", "--flag", "", "last"}},
  };
  for (const LaunchMessage& message : cases) {
    SCOPED_TRACE(::testing::PrintToString(message.arguments));
    auto encoded = shell::encode_launch_message(message);
    ASSERT_TRUE(encoded);
    auto reading = shell::read_launch_frame(encoded.value());
    ASSERT_EQ(reading.status, FrameStatus::kComplete);
    EXPECT_EQ(reading.message, message);
  }
}

// File names are bytes: a folder or a document named in another encoding
// than UTF-8 arrives as it was sent.
TEST(LaunchMessage, BytesThatAreNotUtf8ArriveAsTheyWereSent) {
  // None of these can be UTF-8: 0xff and 0xfe never occur in it, and 0xc3 needs a continuation
  // byte, where here the separator follows.
  auto reading = shell::read_launch_frame(frame(1542, "t\xff\0/d\xc3\0vellix\0a\xfe\xfe.pdf"s));
  ASSERT_EQ(reading.status, FrameStatus::kComplete);
  EXPECT_EQ(reading.message, (LaunchMessage{"t\xff", "/d\xc3", {"vellix", "a\xfe\xfe.pdf"}}));
}

TEST(LaunchMessage, BytesBeyondTheFrameAreIgnored) {
  // The header gives 9 payload bytes, so reading ends after byte 17; going on would turn the
  // argument into "vellixtrailing".
  auto reading = shell::read_launch_frame(frame(1542, "\0/\0vellix"s) + "trailing");
  ASSERT_EQ(reading.status, FrameStatus::kComplete);
  EXPECT_EQ(reading.message, (LaunchMessage{"", "/", {"vellix"}}));
}

TEST(LaunchMessage, UnfinishedAndInvalidFramesAreToldApart) {
  const std::string valid = frame(1542, "\0/\0vellix\0a.pdf"s);
  // An empty token, the folder "/" and their two separators take 3 bytes, so the one argument
  // fills the payload to exactly the limit.
  const std::string largest_payload = "\0/\0"s + std::string(shell::kMaxLaunchPayload - 3, 'x');
  struct Case {
    const char* what;
    std::string bytes;
    FrameStatus status;
  };
  // The header is 8 bytes, so 7 cut its length field short. A bad code or length is rejected
  // without waiting for the payload. The largest length would wrap to 7 if the header's 8 were
  // added in 32 bits, and so look complete.
  const Case cases[] = {
      {"nothing yet", "", FrameStatus::kIncomplete},
      {"part of the header", valid.substr(0, 7), FrameStatus::kIncomplete},
      {"the header alone", valid.substr(0, 8), FrameStatus::kIncomplete},
      {"one byte short", valid.substr(0, valid.size() - 1), FrameStatus::kIncomplete},
      {"the largest payload", frame(1542, largest_payload), FrameStatus::kComplete},
      {"a wrong code", frame(1543, "\0/\0vellix"s), FrameStatus::kRejected},
      {"the code in the other byte order", u32(0x06060000) + valid.substr(4), FrameStatus::kRejected},
      {"an oversized header, before its payload", u32(1542) + u32(shell::kMaxLaunchPayload + 1),
       FrameStatus::kRejected},
      {"the largest length there is", u32(1542) + u32(0xffffffff), FrameStatus::kRejected},
      {"text", "GET / HTTP/1.1\r\n\r\n", FrameStatus::kRejected},
      {"an empty payload", frame(1542, ""), FrameStatus::kRejected},
      {"a payload of one field", frame(1542, "vellix"), FrameStatus::kRejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shell::read_launch_frame(c.bytes).status, c.status);
  }
}

TEST(LaunchMessage, WhatCannotBeFramedIsRefused) {
  // A null inside a field would pass for a separator: "to", "ken" and "/" would arrive as token,
  // folder and first argument. In the last case the long argument alone fills the limit, and the
  // other fields and separators push the payload past it.
  const LaunchMessage cases[] = {
      {"to\0ken"s, "/", {"vellix"}},
      {"", "/a\0b"s, {"vellix"}},
      {"", "/", {"vellix", "a\0.pdf"s}},
      {"", "/", {"vellix", std::string(shell::kMaxLaunchPayload, 'x')}},
  };
  for (const LaunchMessage& message : cases) {
    EXPECT_FALSE(shell::encode_launch_message(message));
  }
}

}  // namespace
