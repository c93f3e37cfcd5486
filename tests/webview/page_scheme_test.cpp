// The application's pages as the engine gets them from the resource bundle:
// each page's bytes under its type, the configured headers, and a 404 for
// every address that names no page.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include "web_session.hpp"

namespace {

using nlohmann::json;

// Every byte value once, NUL and 0xFF included.
const std::string kAllBytes = [] {
  // Holds 256 bytes in rising order, so the byte at offset n has the value n.
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  return bytes;
}();

// The first test picks its expected bytes from this table by position, so a new entry belongs at
// the end: put in the middle, it would shift indexes such as kPages[3], the JSON. kAllBytes must
// stay defined above, as both are filled in order at start-up.
const std::array kPages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body>Açılış</body></html>"},
    support::EmbeddedFile{"/main.js", "const şehir = 'İzmir';\n"},
    support::EmbeddedFile{"/style.css", "body { margin: 0; }\n"},
    support::EmbeddedFile{"/data.json", "{\"ü\": 1}"},
    support::EmbeddedFile{"/picture.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
    support::EmbeddedFile{"/image.png", "\x89PNG"},
    support::EmbeddedFile{"/sub/page.html", "<p>alt</p>"},
    support::EmbeddedFile{"/bytes.bin", kAllBytes},
};

// What the page gets for `address`: the status, the type and the bytes.
json fetched(support::WebSession& session, const std::string& address) {
  // Dumping the address as JSON gives a quoted, escaped script literal. The body travels as an
  // array of numbers, since JSON text could not carry bytes that are not UTF-8. A header the
  // response lacks comes back as null.
  return session.eval("w", "const response = await fetch(" + json(address).dump() + ");\n"
                           "return { status: response.status, type: response.headers.get('content-type'),\n"
                           "         bytes: Array.from(new Uint8Array(await response.arrayBuffer())),\n"
                           "         policy: response.headers.get('content-security-policy'),\n"
                           "         extra: response.headers.get('x-vellix-test') };");
}

// Builds the same shape as the script's Uint8Array array. The cast matters where char is signed:
// 0x89 must become 137, not -119.
json byte_array(std::string_view bytes) {
  json values = json::array();
  for (char c : bytes) values.push_back(static_cast<unsigned char>(c));
  return values;
}

void open_window(support::WebSession& session) {
  shell::WindowOptions options;
  options.label = "w";
  // An ASSERT leaves this helper alone, not the test that called it.
  ASSERT_TRUE(session.handle().create_window(options));
  // The tests fetch relative to the window's page, so it must have reached its app: address before
  // they start.
  ASSERT_TRUE(session.wait_for("w", "location.protocol === 'app:'"));
}

TEST(PageScheme, ServesEachPageAsItsTypeWithTheConfiguredHeaders) {
  // Starts from the program's own configuration and replaces two security entries. The session
  // takes it as text, so the changes must come before the session is made.
  json configuration = json::parse(support::program_configuration());
  configuration["security"]["csp"] = "default-src 'self'";
  configuration["security"]["headers"] = {{"X-Vellix-Test", "bir"}};
  support::WebSession session{{kPages, configuration.dump(), {}, {}}};
  open_window(session);

  // The root address answers with the index page, and "main.js" has no slash so that the engine
  // resolves it against the page's address. The .bin entry shows the type given to bytes of no
  // known kind.
  const struct {
    const char* address;
    std::string_view bytes;
    const char* type;
  } cases[] = {
      {"/", kPages[0].bytes, "text/html; charset=utf-8"},
      {"/index.html", kPages[0].bytes, "text/html; charset=utf-8"},
      {"main.js", kPages[1].bytes, "text/javascript; charset=utf-8"},
      {"/style.css", kPages[2].bytes, "text/css; charset=utf-8"},
      {"/data.json", kPages[3].bytes, "application/json; charset=utf-8"},
      {"/picture.svg", kPages[4].bytes, "image/svg+xml"},
      {"/image.png", kPages[5].bytes, "image/png"},
      {"/sub/page.html", kPages[6].bytes, "text/html; charset=utf-8"},
      {"/bytes.bin", kAllBytes, "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const json got = fetched(session, c.address);
    EXPECT_EQ(got["status"], 200);
    EXPECT_EQ(got["type"], c.type);
    EXPECT_EQ(got["bytes"], byte_array(c.bytes));
    EXPECT_EQ(got["policy"], "default-src 'self'");
    EXPECT_EQ(got["extra"], "bir");
  }
}

TEST(PageScheme, AnswersNotFoundForEveryAddressThatNamesNoPage) {
  support::WebSession session{{kPages, {}, {}, {}}};
  open_window(session);
  // Most of these are near misses of a real page: a slash too many, a folder, other letter case, a
  // shortened extension.
  for (const char* address : {"/missing.html", "/index.html/", "/sub", "/sub/", "/INDEX.HTML", "/index.htm",
                              "/sub//page.html"}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(fetched(session, address)["status"], 404);
  }
}

std::string read_text(const std::string& path) {
  // Binary mode keeps line endings as stored. A file that cannot be opened reads as empty text,
  // which then differs from any page that has content.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The program's own bundle: its pages exactly as written, and nothing of the
// rest of the bundle, its icons, whatever the address makes of the folders.
TEST(PageScheme, ServesTheProgramsPagesAsWrittenAndNoneOfItsIcons) {
  support::WebSession session{{{}, {}, {}, {}}};
  open_window(session);
  for (const char* page : {"index.html", "main.js"}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(fetched(session, std::string("/") + page)["bytes"],
              byte_array(read_text(std::string(VELLIX_PAGES_DIR "/") + page)));
  }
  const std::string icon = "icons/32x32/apps/app.vellix.Vellix.png";
  // The engine's URL parser resolves "/../" and "/%2e%2e/" itself, so both ask for the plain icon
  // path. In the last form %2F is no separator, so the encoded dots stay in the address that is
  // requested.
  for (const std::string& address : {"/" + icon, "/../" + icon, "/%2e%2e/" + icon, "/%2E%2E%2F" + icon}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(fetched(session, address)["status"], 404);
  }
}

}  // namespace
