// Which links a page may hand to the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "origin.hpp"

namespace {

// Checks each URI against one lower-case scheme list: the scheme must match whole but in any case,
// so HTTPS opens, while httpx, a bare http without its colon and a link starting with the colon do
// not.
TEST(ExternalLinks, OpenOnlyTheNamedSchemes) {
  const std::vector<std::string> schemes = {"http", "https", "mailto"};
  const struct {
    const char* uri;
    bool opens;
  } cases[] = {
      {"http://example.test/belge?sayfa=1", true},
      {"HTTPS://example.test/", true},
      {"mailto:iletisim@vellix.app", true},
      {"file:///etc/hostname", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"app://localhost/index.html", false},
      {"app-file://localhost/%2Fetc%2Fhostname", false},
      {"httpx://example.test/", false},
      {"http", false},
      {":http://example.test/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::opens_externally(c.uri, schemes), c.opens) << c.uri;
  // An empty list opens nothing, not even the plain http link accepted above, so http is no
  // built-in default.
  EXPECT_FALSE(shell::opens_externally("http://example.test/", {}));
}

}  // namespace
