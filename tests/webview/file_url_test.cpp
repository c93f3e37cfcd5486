// Local files as an application page reads them through file URLs: the bytes,
// ranges, a missing file, whom they are served to, and a very large file
// streamed without being held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "file_check.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

constexpr std::array kPages = {
    shell::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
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
  return "const response = await fetch(__SHELL__.fileUrl(" + json(path).dump() + "), { headers: " + headers +
         " });\n"
         "const bytes = Array.from(new Uint8Array(await response.arrayBuffer()));\n"
         "return { status: response.status, range: response.headers.get('content-range'), bytes };";
}

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return -1;
}

int open_descriptors_on(const std::string& path) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path) ++count;
  }
  return count;
}

// A quarter of the big file: enough to show a copy kept, quick to read.
constexpr std::int64_t kReadBytes = std::int64_t{512} << 20;

class FileUrl : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::WindowOptions options;
    options.label = "w";
    options.inner_size = {400, 300};
    ASSERT_TRUE(session.handle().create_window(options));
    ASSERT_TRUE(session.wait_for("w", "window.__SHELL__"));
  }

  support::WebSession session{{kPages, {}, {}, {}}};
  support::TempDir dir;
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

// An image needs no permission of its origin to load, so it shows whom the
// scheme itself serves.
TEST_F(FileUrl, ServesOnlyTheApplicationsPages) {
  // Two files, so that the second answer cannot come from the engine's cache.
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
  auto load_image = [&](const std::string& name) {
    return "const image = new Image();\n"
           "image.src = 'app-file://localhost/' + encodeURIComponent(" + json(dir.write(name, svg)).dump() + ");\n"
           "return await new Promise((done) => {\n"
           "  image.onload = () => done('loaded');\n"
           "  image.onerror = () => done('refused');\n"
           "});";
  };
  EXPECT_EQ(session.eval("w", load_image("bir.svg")), "loaded");

  GList* toplevels = gtk_window_list_toplevels();
  ASSERT_EQ(g_list_length(toplevels), 1u);
  WebKitWebView* view = WEBKIT_WEB_VIEW(gtk_window_get_child(GTK_WINDOW(toplevels->data)));
  g_list_free(toplevels);
  webkit_web_view_load_html(view, "<!DOCTYPE html><html><body>other</body></html>", "about:blank");
  ASSERT_TRUE(session.wait_for("w", "document.body?.textContent === 'other'"));
  EXPECT_EQ(session.eval("w", load_image("iki.svg")), "refused");
}

TEST_F(FileUrl, LargeSparseFileIsCheckedAtOnceAndStreamedWithoutBeingHeld) {
  constexpr off_t kSize = off_t{2} << 30;
  const std::string path = dir.write("big.pdf", "%PDF-");
  {
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, kSize), 0);
    close(fd);
  }

  const auto check_start = std::chrono::steady_clock::now();
  const auto checked = host::check_file(path);
  const auto check_time = std::chrono::steady_clock::now() - check_start;
  EXPECT_TRUE(checked) << checked.error().message;
  EXPECT_LT(check_time, std::chrono::milliseconds(100));

  // This process serves the stream. Its resident size is sampled while the
  // page reads, so a copy shows even if it is freed before the end.
  struct Peak {
    long kib;
  } peak{resident_kib()};
  const long before = peak.kib;
  const guint sampler = g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        auto* p = static_cast<Peak*>(data);
        p->kib = std::max(p->kib, resident_kib());
        return G_SOURCE_CONTINUE;
      },
      &peak);
  const auto read_start = std::chrono::steady_clock::now();
  const json got = session.eval("w",
                                "const response = await fetch(__SHELL__.fileUrl(" + json(path).dump() + "));\n"
                                "const reader = response.body.getReader();\n"
                                "let total = 0;\n"
                                "while (total < " + std::to_string(kReadBytes) + ") {\n"
                                "  const { done, value } = await reader.read();\n"
                                "  if (done) break;\n"
                                "  total += value.length;\n"
                                "}\n"
                                "await reader.cancel();\n"
                                "return { status: response.status, length: response.headers.get('content-length'), total };",
                                std::chrono::seconds(50));
  const auto read_time = std::chrono::steady_clock::now() - read_start;
  g_source_remove(sampler);

  EXPECT_EQ(got["status"], 200);
  EXPECT_EQ(got["length"], std::to_string(kSize));
  EXPECT_GE(got["total"].get<std::int64_t>(), kReadBytes);
  // A cancelled read lets go of the file and of what was queued for the page.
  EXPECT_TRUE(session.spin_until([&] { return open_descriptors_on(path) == 0; }, std::chrono::seconds(5)));
  session.spin_for(std::chrono::seconds(1));
  const long peak_growth_kib = peak.kib - before;
  const long kept_kib = resident_kib() - before;
  // The engine reads a scheme's stream as fast as it can and queues what the
  // page has not taken yet, so the peak depends on how busy the machine is;
  // the file itself is never held whole.
  EXPECT_LT(peak_growth_kib, static_cast<long>(kSize >> 11));
  EXPECT_LT(kept_kib, 32 * 1024);
  std::printf("check %lld us; %lld MiB read in %lld ms; resident growth: peak %ld KiB, kept %ld KiB\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(check_time).count()),
              static_cast<long long>(got["total"].get<std::int64_t>() >> 20),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(read_time).count()),
              peak_growth_kib, kept_kib);
}

}  // namespace
