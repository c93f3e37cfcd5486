// Local files as an application page reads them through file URLs: the bytes,
// ranges, a missing file, and a very large file streamed without being held.
// Whom they are served to: file_url_readers_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <array>
#include <chrono>
#include <filesystem>

#include "file_check.hpp"
#include "file_url.hpp"
#include "paths.hpp"
#include "proc.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

constexpr std::array kPages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
};

// Every byte value once, NUL and 0xFF included.
std::string all_byte_values() {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

json byte_array(std::string_view bytes) {
  json values = json::array();
  for (char c : bytes) values.push_back(static_cast<unsigned char>(c));
  return values;
}

// What the page gets for `path`, with the request headers `headers` (a JS object).
std::string fetch_script(const std::string& path, const std::string& headers = "{}") {
  return "const response = await fetch(await __SHELL__.fileUrl(" + json(path).dump() + "), { headers: " + headers +
         " });\n"
         "const bytes = Array.from(new Uint8Array(await response.arrayBuffer()));\n"
         "return { status: response.status, range: response.headers.get('content-range'), bytes };";
}

int open_descriptors_on(const std::string& path) {
  int count = 0;
  for (const std::string& target : support::descriptor_targets(getpid())) count += target == path ? 1 : 0;
  return count;
}

// A quarter of the big file: enough to show a copy kept, quick to read.
constexpr std::int64_t kReadBytes = std::int64_t{512} << 20;

class FileUrl : public support::FileUrl {
 protected:
  FileUrl() : support::FileUrl(kPages) {}
};

TEST_F(FileUrl, ServesTheBytesOfPathsWithCharactersThatURLsReserve) {
  const std::string bytes = all_byte_values();
  for (const char* name : {"plain.bin", "boşluk ve Türkçe ğüşıöçİ.bin", "kare #1 ?soru=1 %41 %zz%.bin",
                           "klasör #?%/iç dosya.bin"}) {
    SCOPED_TRACE(name);
    const json got = session.eval("w", fetch_script(dir.write(name, bytes)));
    EXPECT_EQ(got["status"], 200);
    EXPECT_EQ(got["bytes"], byte_array(bytes));
  }
}

TEST_F(FileUrl, AnswersARangeWithItsBytesAndContentRange) {
  const std::string bytes = all_byte_values();
  const std::string path = dir.write("range.bin", bytes);
  struct Case {
    const char* range;
    int status;
    json content_range;
    std::string_view body;
  };
  const Case cases[] = {
      {"bytes=2-5", 206, "bytes 2-5/256", std::string_view(bytes).substr(2, 4)},
      {"bytes=250-", 206, "bytes 250-255/256", std::string_view(bytes).substr(250)},
      {"bytes=-3", 206, "bytes 253-255/256", std::string_view(bytes).substr(253)},
      {"bytes=256-", 416, "bytes */256", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const json got = session.eval("w", fetch_script(path, json({{"Range", c.range}}).dump()));
    EXPECT_EQ(got["status"], c.status);
    EXPECT_EQ(got["range"], c.content_range);
    if (c.status == 206) {
      EXPECT_EQ(got["bytes"], byte_array(c.body));
    }
  }
}

TEST_F(FileUrl, WhatIsNoFileIsNotFound) {
  for (const std::string& path : {dir.path() + "/yok.pdf", dir.path()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(session.eval("w", fetch_script(path))["status"], 404);
  }
}

// How long the check takes and how much memory the stream costs depend on
// the machine and its load; bench/file_stream.cpp measures them.
TEST_F(FileUrl, LargeSparseFileIsCheckedAndStreamedWholeAndLetGo) {
  constexpr off_t kSize = off_t{2} << 30;
  const std::string path = dir.write("big.pdf", "%PDF-");
  {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kSize), 0);
    close(fd);
  }
  const auto checked = host::check_file(path);
  EXPECT_TRUE(checked) << checked.error().message;

  // Reading this much takes a while on a busy machine.
  const json got = session.eval("w", support::streamed_read_script(path, kReadBytes), std::chrono::seconds(180));
  ASSERT_TRUE(got.is_object()) << got;
  EXPECT_EQ(got["status"], 200);
  EXPECT_EQ(got["length"], std::to_string(kSize));
  EXPECT_GE(got["total"].get<std::int64_t>(), kReadBytes);
  // A cancelled read lets go of the file.
  EXPECT_TRUE(session.spin_until([&] { return open_descriptors_on(path) == 0; }, std::chrono::seconds(30)));
}

}  // namespace
