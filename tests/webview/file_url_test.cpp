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

#include "file_check.hpp"
#include "paths.hpp"
#include "proc.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

constexpr std::array kPages = {
    shell::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
    // Reads the file URL given as its query and tells the page what it got.
    shell::EmbeddedFile{"/probe.html", R"(<!DOCTYPE html><script>
      fetch(decodeURIComponent(location.search.slice(1))).then((response) => response.text()).then(
          (text) => parent.postMessage('read: ' + text, '*'),
          () => parent.postMessage('refused', '*'));
    </script>)"},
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

// A frame's script, run in a frame the page makes: it reads the file URL
// `URL` and reports what it got to the page.
constexpr std::string_view kFrameProbe = R"(<script>
  fetch('URL').then((response) => response.text()).then(
      (text) => parent.postMessage('read: ' + text, '*'),
      () => parent.postMessage('refused', '*'));
</script>)";

std::string probe_for(const std::string& url) {
  std::string probe(kFrameProbe);
  return probe.replace(probe.find("URL"), 3, url);
}

// Makes a frame by `setup` (a script that sets `frame`) and gives what its
// script reported, or "nothing" when no script of it ran.
std::string frame_report(support::WebSession& session, const std::string& setup) {
  return session
      .eval("w",
            "const report = new Promise((done) => addEventListener('message', (event) => done(String(event.data)), { once: true }));\n"
            "const frame = document.createElement('iframe');\n" + setup +
                "\ndocument.body.appendChild(frame);\n"
                "const got = await Promise.race([report, new Promise((done) => setTimeout(() => done('nothing'), 3000))]);\n"
                "frame.remove();\n"
                "return got;")
      .get<std::string>();
}

// Who may read a local file through its URL, in the real engine. The page's
// own reads carry its origin; a frame's own load carries nothing, and shows
// the file as data; whatever else asks is refused or never loads.
TEST_F(FileUrl, AnswersTheApplicationsPageAndNoOtherDocument) {
  const std::string secret = dir.write("gizli.txt", "parola");
  const std::string url = "app-file://localhost/" + support::encode_uri_component(secret);
  const std::string web_page = dir.write("sayfa.html", probe_for(url));
  const std::string web_page_url = "app-file://localhost/" + support::encode_uri_component(web_page);
  struct Case {
    const char* requester;
    std::string setup;
    const char* outcome;
  };
  const Case cases[] = {
      {"the application's page reads it", "", "read: parola"},
      {"a data: frame of the page", "frame.src = 'data:text/html,' + encodeURIComponent(" + json(probe_for(url)).dump() + ");",
       "nothing"},
      {"a srcdoc frame of the page", "frame.srcdoc = " + json(probe_for(url)).dump() + ";", "nothing"},
      {"a blob: frame of the page",
       "frame.src = URL.createObjectURL(new Blob([" + json(probe_for(url)).dump() + "], { type: 'text/html' }));",
       "nothing"},
      {"a frame of the file scheme whose file is a web page", "frame.src = " + json(web_page_url).dump() + ";",
       "nothing"},
      {"a sandboxed frame of the application's origin", "frame.sandbox = 'allow-scripts'; frame.src = 'probe.html?' + encodeURIComponent(" + json(url).dump() + ");",
       "refused"},
  };
  // The page asks for the secret's URL, as it would for a document to show.
  ASSERT_EQ(session.eval("w", "return await __SHELL__.fileUrl(" + json(secret).dump() + ");"), url);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requester);
    if (c.setup.empty()) {
      EXPECT_EQ(session.eval("w", "const r = await fetch(" + json(url).dump() + "); return 'read: ' + await r.text();"),
                c.outcome);
    } else {
      EXPECT_EQ(frame_report(session, c.setup), c.outcome);
    }
  }
}

// A page reads the one file it last asked the URL of, and no other: not one
// whose URL it made itself, nor one it asked for before, nor the file of
// another window.
TEST_F(FileUrl, EachWindowReadsOnlyTheFileItLastAskedFor) {
  shell::WindowOptions options;
  options.label = "v";
  options.inner_size = {400, 300};
  ASSERT_TRUE(session.handle().create_window(options));
  ASSERT_TRUE(session.wait_for("v", "window.__SHELL__"));
  const std::string first = dir.write("bir.txt", "1");
  const std::string second = dir.write("iki.txt", "2");
  const std::string link = dir.path() + "/bağ.txt";
  ASSERT_EQ(symlink(second.c_str(), link.c_str()), 0);
  auto status = [&](const std::string& label, const std::string& path) {
    const std::string url = "app-file://localhost/" + support::encode_uri_component(path);
    return session.eval(label, "return (await fetch(" + json(url).dump() + ")).status;").get<int>();
  };
  auto ask = [&](const std::string& label, const std::string& path) {
    session.eval(label, "return await __SHELL__.fileUrl(" + json(path).dump() + ");");
  };
  EXPECT_EQ(status("w", first), 403) << "never asked for";
  ask("w", first);
  EXPECT_EQ(status("w", first), 200);
  EXPECT_EQ(status("w", second), 403);
  EXPECT_EQ(status("w", dir.path() + "/yok.txt"), 403) << "whether it exists is not told";
  EXPECT_EQ(status("v", first), 403) << "another window's file";
  ask("w", link);
  EXPECT_EQ(status("w", link), 200);
  EXPECT_EQ(status("w", second), 403) << "the same file by another name";
  EXPECT_EQ(status("w", first), 403) << "asked for before";
  ask("v", first);
  EXPECT_EQ(status("v", first), 200);
  EXPECT_EQ(status("w", link), 200) << "each window has its own";
}

// The window itself never shows a file URL: the page stays, and is served as
// before. An image needs no permission of its origin to load, so it shows
// what the scheme itself answers.
TEST(FileUrlWindow, NeverFillsTheWindowItself) {
  // Served as images here, so that an image load tells what the scheme answers.
  json configuration = json::parse(support::program_configuration());
  configuration["security"]["file_types"] = {"image/svg+xml"};
  support::WebSession session{{kPages, configuration.dump(), {}, {}}};
  support::TempDir dir;
  shell::WindowOptions options;
  options.label = "w";
  options.inner_size = {400, 300};
  ASSERT_TRUE(session.handle().create_window(options));
  ASSERT_TRUE(session.wait_for("w", "window.__SHELL__"));
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
  auto load_image = [&](const std::string& name) {
    return "const image = new Image();\n"
           "image.src = await __SHELL__.fileUrl(" + json(dir.write(name, svg)).dump() + ");\n"
           "return await new Promise((done) => {\n"
           "  image.onload = () => done('loaded');\n"
           "  image.onerror = () => done('refused');\n"
           "});";
  };
  EXPECT_EQ(session.eval("w", load_image("bir.svg")), "loaded");

  const std::string pdf = support::make_sample_pdf(dir, "a.pdf");
  const std::string url = "app-file://localhost/" + support::encode_uri_component(pdf);
  // The shell refuses the file's response as the window's own page. That
  // decision is taken in this process, within the one emission of the
  // engine's question: once the question has been asked, it is answered.
  struct Asked {
    std::string url;
    WebKitWebView* view = nullptr;
  } asked{url};
  const guint signal = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
  const gulong hook = g_signal_add_emission_hook(
      signal, 0,
      [](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
        auto* decision = WEBKIT_POLICY_DECISION(g_value_get_object(&values[1]));
        if (WEBKIT_IS_RESPONSE_POLICY_DECISION(decision)) {
          auto* wanted = static_cast<Asked*>(data);
          const char* uri =
              webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(WEBKIT_RESPONSE_POLICY_DECISION(decision)));
          if (uri != nullptr && wanted->url == uri) wanted->view = WEBKIT_WEB_VIEW(g_value_get_object(&values[0]));
        }
        return TRUE;
      },
      &asked, nullptr);
  session.eval("w", "location.href = " + json(url).dump() + "; return null;");
  // Refused, the load ends there; let through, it would end with the file.
  EXPECT_TRUE(session.spin_until([&] { return asked.view != nullptr && !webkit_web_view_is_loading(asked.view); }));
  g_signal_remove_emission_hook(signal, hook);
  EXPECT_EQ(session.eval("w", "return location.href;"), "app://localhost/index.html");

  // Back on the application's page, the scheme serves it again.
  EXPECT_EQ(session.eval("w", load_image("iki.svg")), "loaded");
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
