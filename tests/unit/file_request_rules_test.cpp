// Which requests of the file scheme are served, and as what.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "file_request.hpp"

namespace {

// The headers that WebKitGTK sends to the file scheme, as seen from each
// requester; the engine sends no Sec-Fetch-* headers to custom schemes.
struct SourceCase {
  const char* requester;
  // An absent header is nullopt, which differs from the text "null" that an opaque origin sends:
  // with both fields absent the request is served, while "null" is refused.
  std::optional<std::string> origin;
  std::optional<std::string> referer;
  bool served;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.requester; }

class FileRequester : public ::testing::TestWithParam<SourceCase> {};

TEST_P(FileRequester, IsServedOnlyWhenItIsTheApplicationsPage) {
  // Both headers are judged together, origin first and referer second. The srcdoc frame shows why
  // one is not enough: its origin is the application's, and only the referer "about:srcdoc" tells
  // it from the page.
  EXPECT_EQ(shell::asked_by_app_page({GetParam().origin, GetParam().referer}), GetParam().served);
}

const SourceCase kSourceCases[] = {
    {"fetch of the application's page", "app://localhost", "app://localhost/index.html", true},
    {"the embedded viewer's own load", std::nullopt, std::nullopt, true},
    {"fetch of a data: frame", "null", "data:text/html,<script>", false},
    {"fetch of a sandboxed frame", "null", "about:srcdoc", false},
    {"fetch of a srcdoc frame", "app://localhost", "about:srcdoc", false},
    {"a file-scheme document reading its own origin", std::nullopt, "app-file://localhost/%2Ftmp%2Fa.html", false},
    {"a look-alike origin", "app://localhost.evil", "app://localhost.evil/", false},
    {"another scheme's page", "https://example.org", "https://example.org/", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileRequester, ::testing::ValuesIn(kSourceCases));

TEST(ServedContentType, IsOneTheProgramServes) {
  const std::vector<std::string> pdf_only = {"application/pdf"};
  EXPECT_EQ(shell::served_content_type("application/pdf", pdf_only), "application/pdf");
  // A type outside the list, the empty one included, falls back to the first entry. So the order
  // of the list matters: with two entries "image/svg+xml" becomes "application/pdf", not the
  // nearer "image/png".
  EXPECT_EQ(shell::served_content_type("text/html", pdf_only), "application/pdf");
  EXPECT_EQ(shell::served_content_type("", pdf_only), "application/pdf");
  const std::vector<std::string> two = {"application/pdf", "image/png"};
  EXPECT_EQ(shell::served_content_type("image/png", two), "image/png");
  EXPECT_EQ(shell::served_content_type("image/svg+xml", two), "application/pdf");
}

TEST(FileResponse, EveryAnswerForbidsScriptAndSniffing) {
  const shell::Headers headers = shell::file_response_headers();
  // Gives an empty string for a header that is missing. The search for "script-src" below would
  // pass on an empty policy, so it means something only together with the check of how the policy
  // starts.
  auto value = [&](std::string_view name) {
    for (const auto& [key, text] : headers) {
      if (key == name) return text;
    }
    return std::string();
  };
  EXPECT_EQ(value("X-Content-Type-Options"), "nosniff");
  const std::string policy = value("Content-Security-Policy");
  EXPECT_TRUE(policy.starts_with("default-src 'none';")) << policy;
  // Without a script-src of its own, script falls under default-src, which is 'none'.
  EXPECT_EQ(policy.find("script-src"), std::string::npos) << policy;
}

}  // namespace
