// What the shell decides apart from drawing: which paths a glob admits,
// which URLs are the application's own, what the program's own
// configuration lets its pages do, whether the machine draws with a GPU,
// and which display a launch belongs to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "access_policy.hpp"
#include "config.hpp"
#include "crash_recovery.hpp"
#include "display_key.hpp"
#include "event_subscriptions.hpp"
#include "fatal.hpp"
#include "file_request.hpp"
#include "file_scope.hpp"
#include "glob.hpp"
#include "origin.hpp"
#include "paths.hpp"
#include "process_turns.hpp"
#include "rendering.hpp"
#include "shell/path_text.hpp"

namespace {

// The pattern has to cover the whole text, not just a part of it: "/tmp/a.pdf" must refuse both
// "/tmp/a.pdfx" and "/tmp/a.pd".
struct GlobCase {
  const char* pattern;
  const char* text;
  bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GlobCase. Without it a failed row would be reported as raw bytes.
void PrintTo(const GlobCase& c, std::ostream* os) { *os << c.pattern << " ~ " << c.text; }

class GlobMatch : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, Decides) {
  const GlobCase& c = GetParam();
  EXPECT_EQ(shell::glob_match(c.pattern, c.text), c.expected);
}

// Two stars cross slashes and also match nothing, one star stops at a slash, and a question mark
// takes exactly one character that is not a slash. So "*" admits "" and "abc" but not "a/b", and
// "*b" refuses "a/b" because its star cannot reach over the slash.
const GlobCase kGlobCases[] = {
    {"**", "/home/u/a.pdf", true},
    {"**", "/home/u/Belgeler/Şükrü ve Çiğdem/ödev 1.pdf", true},
    {"**", "relative name", true},
    {"**", "", true},
    {"/home/**", "/home/u/deep/a.pdf", true},
    {"/home/**", "/homes/a.pdf", false},
    {"**/*.pdf", "/a/b/c.pdf", true},
    {"**/*.pdf", "/a/b/c.txt", false},
    {"/a/**/z", "/a/b/c/z", true},
    {"*", "abc", true},
    {"*", "", true},
    {"*", "a/b", false},
    {"/tmp/*", "/tmp/a.pdf", true},
    {"/tmp/*", "/tmp/sub/a.pdf", false},
    {"/tmp/*.pdf", "/tmp/a.pdf", true},
    {"/tmp/*.pdf", "/tmp/a.pdf.txt", false},
    {"*/b", "a/b", true},
    {"*b", "a/b", false},
    {"?", "a", true},
    {"?", "", false},
    {"?", "ab", false},
    {"?", "/", false},
    {"a?c", "abc", true},
    {"a?c", "a/c", false},
    {"/tmp/a.pdf", "/tmp/a.pdf", true},
    {"/tmp/a.pdf", "/tmp/a.pdfx", false},
    {"/tmp/a.pdf", "/tmp/a.pd", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, GlobMatch, ::testing::ValuesIn(kGlobCases));

TEST(FileScope, DenyOverridesAllow) {
  const shell::FileScope scope{{"**"}, {"/home/*/.ssh/**", "**/*.key"}};
  EXPECT_TRUE(scope.admits("/home/u/a.pdf"));
  EXPECT_FALSE(scope.admits("/home/u/.ssh/id.pdf"));
  EXPECT_FALSE(scope.admits("/tmp/server.key"));
}

TEST(FileScope, NothingAllowedAdmitsNothing) {
  // An empty allow list means nothing, not everything: a scope has to name "**" to admit all
  // paths.
  const shell::FileScope scope{{}, {}};
  EXPECT_FALSE(scope.admits("/home/u/a.pdf"));
}

class FileUrlRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(FileUrlRoundTrip, GivesBackThePath) {
  // Encoding must hide the characters a URL gives meaning to, and decoding must happen once.
  // "/tmp/%41.pdf" travels as "%2Ftmp%2F%2541.pdf"; a second decoding would turn it into
  // "/tmp/A.pdf", another file. An unencoded "#" or "?" would cut the name short.
  const std::string url = std::string(shell::kFileUrlPrefix) + support::encode_uri_component(GetParam());
  EXPECT_EQ(shell::file_url_path(url), std::optional<std::string>(GetParam())) << url;
}

INSTANTIATE_TEST_SUITE_P(Cases, FileUrlRoundTrip,
                         ::testing::Values("/tmp/a.pdf", "/tmp/a b.pdf", "/tmp/#1.pdf", "/tmp/why?.pdf",
                                           "/tmp/100%.pdf", "/tmp/%41.pdf", "/tmp/it's (1) & more+.pdf",
                                           "/ev/Belgeler/Şükrü Çığ İöü.pdf"));

// A path travels as its path text: itself when it is UTF-8, its file: URI
// otherwise, and back to the same bytes either way.
struct PathTextCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::string path;
  // What path_text makes of the path, and what path_of_text must turn back into the same bytes.
  std::string text;
  std::string shown;  // with the file system's encoding left as UTF-8
};

void PrintTo(const PathTextCase& c, std::ostream* os) { *os << c.name; }

class PathText : public ::testing::TestWithParam<PathTextCase> {};

TEST_P(PathText, KeepsEveryByteOfThePath) {
  const PathTextCase& c = GetParam();
  // GLib reads this variable to learn how file names are encoded; a value from the caller's
  // environment could change the shown text. It stays unset for the rest of the process.
  unsetenv("G_FILENAME_ENCODING");
  EXPECT_EQ(shell::path_text(c.path), c.text);
  // The way back is checked against the original bytes and not against the shown text, which has
  // lost them: in the Latin1 row each \xe9 is shown as U+FFFD.
  EXPECT_EQ(shell::path_of_text(c.text), std::optional<std::string>(c.path));
  EXPECT_EQ(shell::display_path(c.text), c.shown);
}

const PathTextCase kPathTextCases[] = {
    {"Utf8", "/ev/Belgeler/Şükrü Çığ.pdf", "/ev/Belgeler/Şükrü Çığ.pdf", "/ev/Belgeler/Şükrü Çığ.pdf"},
    {"PercentInAUtf8Name", "/tmp/100%.pdf", "/tmp/100%.pdf", "/tmp/100%.pdf"},
    {"Latin1", "/tmp/belgeler-\xe9/rapor-\xe9 1.pdf", "file:///tmp/belgeler-%E9/rapor-%E9%201.pdf",
     "/tmp/belgeler-\uFFFD/rapor-\uFFFD 1.pdf"},
    // UTF-8 that looks like a path text of the other kind is one too.
    {"Utf8LikeAUri", "file:///tmp/a.pdf", "file://file%3A///tmp/a.pdf", "file:///tmp/a.pdf"},
};

// The third argument names each test after its row; without it the tests would carry only their
// index in the table.
INSTANTIATE_TEST_SUITE_P(Cases, PathText, ::testing::ValuesIn(kPathTextCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PathText, WhatNamesNoFileIsNone) {
  using namespace std::string_literals;
  // Four ways to name no file: an encoded NUL, digits that are not hexadecimal, an escape cut
  // short, and a NUL as it is. The s suffix keeps all eight bytes of the last one; as a plain
  // literal it would end at "/tmp/a", a valid path.
  for (const std::string& text :
       std::vector<std::string>{"file:///tmp/a%00b.pdf", "file:///tmp/a%zz.pdf", "file:///tmp/a%e", "/tmp/a\0b"s}) {
    EXPECT_EQ(shell::path_of_text(text), std::nullopt) << text;
  }
}

struct UrlCase {
  const char* url;
  // No value means that the URL names no file to serve, be it for its scheme, its host or a broken
  // escape.
  std::optional<std::string> expected;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class FileUrlPath : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FileUrlPath, Decodes) { EXPECT_EQ(shell::file_url_path(GetParam().url), GetParam().expected); }

// A query or fragment is cut off only where its mark stands unencoded, and escapes are decoded
// once, in either letter case. So "%2500" gives the three characters "%00" and is accepted, while
// "%00" gives a NUL and is refused. A URL with nothing after the host has no path at all.
const UrlCase kUrlCases[] = {
    {"app-file://localhost/%2Ftmp%2Fa%20b.pdf", "/tmp/a b.pdf"},
    {"app-file://localhost/%2ftmp%2fa.pdf", "/tmp/a.pdf"},
    {"app-file://localhost/%2Fev%2F%C5%9Fi%C4%9F.pdf", "/ev/şiğ.pdf"},
    {"app-file://localhost/%2Ftmp%2Fa.pdf?v=1", "/tmp/a.pdf"},
    {"app-file://localhost/%2Ftmp%2Fa.pdf#page=2", "/tmp/a.pdf"},
    {"app-file://localhost/%2Ftmp%2F%00.pdf", std::nullopt},
    {"app-file://localhost/%00", std::nullopt},
    {"app-file://localhost/%2Ftmp%2Fa%00b.pdf", std::nullopt},
    {"app-file://localhost/%2Ftmp%2F%2500.pdf", "/tmp/%00.pdf"},
    {"app-file://localhost/%2Ftmp%2Fa%", std::nullopt},
    {"app-file://localhost/%2Ftmp%2Fa%4", std::nullopt},
    {"app-file://localhost/%2Ftmp%2F%G1.pdf", std::nullopt},
    {"app-file://localhost/%zz", std::nullopt},
    {"app-file://localhost/", std::nullopt},
    {"app-file://other/%2Ftmp%2Fa.pdf", std::nullopt},
    {"app://localhost/%2Ftmp%2Fa.pdf", std::nullopt},
    {"file:///tmp/a.pdf", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileUrlPath, ::testing::ValuesIn(kUrlCases));

TEST(FileUrlPathNul, IsRefusedAsItIsToo) {
  using namespace std::string_literals;
  // This row cannot join kUrlCases, whose url is a const char* and would end at the NUL. Without
  // the s suffix the check would see "/tmp/a" and no NUL.
  EXPECT_EQ(shell::file_url_path("app-file://localhost/%2Ftmp%2Fa\0b.pdf"s), std::nullopt);
}

struct OriginCase {
  const char* uri;
  bool expected;
};

// The quotes keep the row with the empty URI visible in the output.
void PrintTo(const OriginCase& c, std::ostream* os) { *os << '"' << c.uri << '"'; }

class AppOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(AppOrigin, Decides) { EXPECT_EQ(shell::is_app_origin(GetParam().uri), GetParam().expected); }

const OriginCase kOriginCases[] = {
    {"app://localhost", true},
    {"app://localhost/", true},
    {"app://localhost/index.html", true},
    {"app://localhost.evil/", false},
    {"app://localhost.evil/index.html", false},
    {"app://localhost:8080/", false},
    {"app://localhost@evil/", false},
    {"app://localhostx/", false},
    {"app-file://localhost/", false},
    {"http://localhost/", false},
    {"", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AppOrigin, ::testing::ValuesIn(kOriginCases));

// Reads the program's real configuration from the folder the build names. A file that cannot be
// opened gives an empty string, so the error shows up in the parser and not here.
std::string read_config(const char* name) {
  std::ifstream file(std::string(VELLIX_CONFIG_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The expected values are those of the real app.json: whoever changes the product's name or
// language there has to change them here too.
TEST(ProgramConfig, Parses) {
  auto config = shell::parse_config(read_config("app.json"));
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config.value().package.name, "Vellix");
  EXPECT_EQ(config.value().language, "tr");
  EXPECT_TRUE(config.value().file_scope.admits("/home/u/Belgeler/Şükrü ödev 1.pdf"));
}

class ProgramPolicy : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test's body from running, which is why the tests may use
  // policy_ without looking whether it holds a value.
  void SetUp() override {
    auto parsed = shell::AccessPolicy::parse(read_config("capabilities.json"));
    ASSERT_TRUE(parsed) << parsed.error().message;
    policy_ = parsed.value();
  }

  // Empty until SetUp has parsed the configuration; each test gets a fixture, and so a policy, of
  // its own.
  std::optional<shell::AccessPolicy> policy_;
};

TEST_F(ProgramPolicy, DocumentWindowsMayDoOnlyWhatTheyNeed) {
  // The last row asks for a permission that does not exist: a question about it is answered with
  // no. In the configuration itself such a name is an error, as UnknownPermissionIsAnError shows.
  const struct {
    const char* permission;
    bool allowed;
  } cases[] = {
      {"window.set-title", true}, {"window.set-focus", true}, {"window.show", true},          {"window.read", true},
      {"event.listen", true},     {"window.set-size", false}, {"window.set-position", false}, {"window.close", false},
      {"window.minimize", false}, {"window.hide", false},     {"window.create", false},       {"no.such-thing", false},
  };
  for (const auto& c : cases) {
    for (const char* label : {"pdf-0", "pdf-1"}) {
      SCOPED_TRACE(std::string(c.permission) + " for " + label);
      EXPECT_EQ(policy_->allows(c.permission, label, true), c.allowed);
      // With false as the last argument even a granted permission is refused, so a matching label
      // and a listed permission are not enough.
      EXPECT_FALSE(policy_->allows(c.permission, label, false));
    }
  }
}

TEST(AccessPolicy, UnknownPermissionIsAnError) {
  // One unknown name fails the whole parse although "window.read" beside it is valid, and the
  // message has to say which name it was.
  auto parsed = shell::AccessPolicy::parse(R"({"capabilities": [{"identifier": "main", "windows": ["*"],
                                                "permissions": ["window.read", "window.teleport"]}]})");
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.error().message.find("window.teleport"), std::string::npos) << parsed.error().message;
}

TEST(AccessPolicy, GrantsOnlyToMatchingWindows) {
  auto parsed = shell::AccessPolicy::parse(
      R"({"capabilities": [{"identifier": "docs", "windows": ["pdf-*"], "permissions": ["window.close"]}]})");
  ASSERT_TRUE(parsed) << parsed.error().message;
  // Label and permission must both match. "pdf-3" fits "pdf-*" and may close; "settings" fails by
  // its label, and "window.read" by not being listed, though the label fits.
  EXPECT_TRUE(parsed.value().allows("window.close", "pdf-3", true));
  EXPECT_FALSE(parsed.value().allows("window.close", "settings", true));
  EXPECT_FALSE(parsed.value().allows("window.read", "pdf-3", true));
}

}  // namespace

namespace {

// The headers that WebKitGTK sends to the file scheme, as seen from each
// requester; the engine sends no Sec-Fetch-* headers to custom schemes.
struct SourceCase {
  const char* requester;
  // No value stands for a header that was not sent, which differs from the origin "null" that a
  // sandboxed or data: frame sends.
  std::optional<std::string> origin;
  std::optional<std::string> referer;
  bool served;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.requester; }

class FileRequester : public ::testing::TestWithParam<SourceCase> {};

TEST_P(FileRequester, IsServedOnlyWhenItIsTheApplicationsPage) {
  EXPECT_EQ(shell::asked_by_app_page({GetParam().origin, GetParam().referer}), GetParam().served);
}

// Either header can refuse. The srcdoc frame carries the application's own origin and is given
// away by its referer alone; the file-scheme document sends no origin and is likewise caught by
// its referer. Only when both are missing is the request taken for the viewer's own load.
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
  // A type that is not in the list is replaced by the first one in it, so the order matters: with
  // two types "image/svg+xml" becomes "application/pdf", not "image/png".
  EXPECT_EQ(shell::served_content_type("text/html", pdf_only), "application/pdf");
  EXPECT_EQ(shell::served_content_type("", pdf_only), "application/pdf");
  const std::vector<std::string> two = {"application/pdf", "image/png"};
  EXPECT_EQ(shell::served_content_type("image/png", two), "image/png");
  EXPECT_EQ(shell::served_content_type("image/svg+xml", two), "application/pdf");
}

TEST(FileResponse, EveryAnswerForbidsScriptAndSniffing) {
  const shell::Headers headers = shell::file_response_headers();
  // Looks a header up by its exact spelling, letter case included. A missing header gives an empty
  // string, which then fails the checks below.
  auto value = [&](std::string_view name) {
    for (const auto& [key, text] : headers) {
      if (key == name) return text;
    }
    return std::string();
  };
  EXPECT_EQ(value("X-Content-Type-Options"), "nosniff");
  const std::string policy = value("Content-Security-Policy");
  EXPECT_TRUE(policy.starts_with("default-src 'none';")) << policy;
  // Scripts are forbidden by falling back to default-src. A script-src directive of its own would
  // take precedence over that 'none', so the policy must not contain one.
  EXPECT_EQ(policy.find("script-src"), std::string::npos) << policy;
}

// The scope decides on the file a path names in the end.
class ScopedPaths : public ::testing::Test {
 protected:
  // Two sibling folders, one inside the scope and one outside, and two links in the inner one: the
  // first leads out to b.pdf, the second stays in and leads to a.pdf.
  void SetUp() override {
    allowed = dir.path() + "/izinli";
    dir.write("izinli/a.pdf", "%PDF-");
    dir.write("gizli/b.pdf", "%PDF-");
    ASSERT_EQ(symlink((dir.path() + "/gizli/b.pdf").c_str(), (allowed + "/dışarı.pdf").c_str()), 0);
    ASSERT_EQ(symlink((allowed + "/a.pdf").c_str(), (allowed + "/içeri.pdf").c_str()), 0);
  }

  support::TempDir dir;
  std::string allowed;
};

TEST_F(ScopedPaths, LinksDotsAndRelativePathsCannotLeadOut) {
  using Refusal = shell::FileScope::Refusal;
  const shell::FileScope narrow{{allowed + "/**"}, {}};
  // With this scope no path is outside, so its rows show the refusals that do not depend on
  // patterns: a relative path and a missing file.
  const shell::FileScope everything{{"**"}, {}};
  const struct {
    const char* name;
    // A reference, so both scopes have to be declared before the table and live as long as it
    // does.
    const shell::FileScope& scope;
    std::string path;
    Refusal refusal;
    // The path left after links and dots are followed, which is the one to open; empty when
    // refused. It is compared with paths built on dir.path(), so the rows hold only if no part of
    // that path is itself a link.
    std::string opened;
  } cases[] = {
      {"InsideAdmitted", narrow, allowed + "/a.pdf", Refusal::kNone, allowed + "/a.pdf"},
      {"LinkInsideOpensItsTarget", narrow, allowed + "/içeri.pdf", Refusal::kNone, allowed + "/a.pdf"},
      {"LinkLeadingOut", narrow, allowed + "/dışarı.pdf", Refusal::kOutside, ""},
      {"DotDotLeadingOut", narrow, allowed + "/../gizli/b.pdf", Refusal::kOutside, ""},
      {"DotsStayingInside", narrow, allowed + "/./../izinli/a.pdf", Refusal::kNone, allowed + "/a.pdf"},
      {"Relative", everything, "izinli/a.pdf", Refusal::kNotAbsolute, ""},
      {"Empty", everything, "", Refusal::kNotAbsolute, ""},
      {"Missing", everything, allowed + "/yok.pdf", Refusal::kMissing, ""},
      {"EverythingFollowsLinks", everything, allowed + "/dışarı.pdf", Refusal::kNone, dir.path() + "/gizli/b.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Unlike admits, resolve needs real files. The text of the DotDotLeadingOut row matches the
    // allowed pattern, since "**" takes "../gizli/b.pdf" too; only the resolved path, in "gizli",
    // shows that it leads out.
    const shell::FileScope::Decision decision = c.scope.resolve(c.path);
    EXPECT_EQ(decision.refusal, c.refusal);
    EXPECT_EQ(decision.path, c.opened);
  }
}

TEST(Config, RefusesWhatItWouldIgnore) {
  // Left open on purpose: each row supplies the security object, and the closing brace is added
  // when the text is parsed.
  const std::string base = R"({"identifier": "a.b", "package": {"product_name": "P", "version": "1.0.0"}, "security": )";
  const struct {
    const char* security;
    const char* error;  // empty: accepted
  } cases[] = {
      {R"({"script_api": false, "freeze_prototype": true, "file_types": ["application/pdf"]})", ""},
      {R"({"isolation": true})", "unknown setting \"isolation\" in security"},
      {R"({"file_scope": {"allow": ["**"], "except": []}})", "unknown setting \"except\" in file_scope"},
      {R"({"file_types": []})", "file_types names no content type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.security);
    const auto config = shell::parse_config(base + c.security + "}");
    // The values checked for an accepted row are fixed, so another accepted row would have to give
    // the same three settings.
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(config) << config.error().message;
      EXPECT_FALSE(config.value().script_api);
      EXPECT_TRUE(config.value().freeze_prototype);
      EXPECT_EQ(config.value().file_types, std::vector<std::string>{"application/pdf"});
    } else {
      ASSERT_FALSE(config);
      EXPECT_EQ(config.error().message, c.error);
    }
  }
}

// The language pages and the engine's controls are shown in: a language tag,
// or nothing for the locale's.
TEST(Config, TakesALanguageTagOnly) {
  // Ends before the closing brace, so a row's setting has to begin with a comma, or be empty to
  // leave the language out.
  const std::string base = R"({"identifier": "a.b", "package": {"product_name": "P", "version": "1.0.0"})";
  const struct {
    const char* setting;
    const char* language;  // null: refused
  } cases[] = {
      {"", ""},
      {R"(, "language": "tr")", "tr"},
      {R"(, "language": "pt-BR")", "pt-BR"},
      {R"(, "language": "zh-Hant-TW")", "zh-Hant-TW"},
      {R"(, "language": "")", nullptr},
      {R"(, "language": "tr_TR.UTF-8")", nullptr},
      {R"(, "language": "tr,en")", nullptr},
      {R"(, "language": "1tr")", nullptr},
      {R"(, "language": "tr-")", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const auto config = shell::parse_config(base + c.setting + "}");
    // Leaving the setting out and writing it empty are different: the first is accepted and gives
    // an empty language, the second is refused. A locale name such as "tr_TR.UTF-8" or a list such
    // as "tr,en" is no tag either.
    if (c.language != nullptr) {
      ASSERT_TRUE(config) << config.error().message;
      EXPECT_EQ(config.value().language, c.language);
    } else {
      EXPECT_FALSE(config);
    }
  }
}

TEST(GuardCallback, AnExceptionEndsTheProcessWithOneLine) {
  // The statement runs in a child process, which has to end with a failure status. The pattern is
  // tied to both ends, so the error output may hold this line and nothing before or after it.
  EXPECT_DEATH(shell::guard_callback([] { throw std::runtime_error("kırık değişmez"); }), "^fatal: kırık değişmez\n$");
}

}  // namespace

namespace {

TEST(EventSubscriptions, ReachEveryWindowOrTheirOwn) {
  using Scope = shell::EventSubscriptions::Scope;
  shell::EventSubscriptions page;  // the page of window "b"
  page.listen("everywhere", Scope::kEverywhere);
  page.listen("own", Scope::kOwnWindow);
  // An event with an empty source comes from no window: it reaches the listener for everywhere but
  // not the one for its own window, which needs the source to be "b".
  const struct {
    const char* event;
    const char* source;
    bool heard;
  } cases[] = {
      {"everywhere", "a", true}, {"everywhere", "b", true}, {"everywhere", "", true},
      {"own", "b", true},        {"own", "a", false},       {"own", "", false},
      {"other", "b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.event) + " from " + c.source);
    EXPECT_EQ(page.wants(c.event, c.source, "b"), c.heard);
  }
  // A subscription is removed only under the scope it was made with. This call names the other
  // scope and must leave "own" in force; the next one ends it.
  page.unlisten("own", Scope::kEverywhere);
  EXPECT_TRUE(page.wants("own", "b", "b"));
  page.unlisten("own", Scope::kOwnWindow);
  EXPECT_FALSE(page.wants("own", "b", "b"));
}

}  // namespace

namespace {

TEST(ExternalLinks, OpenOnlyTheNamedSchemes) {
  const std::vector<std::string> schemes = {"http", "https", "mailto"};
  // The whole scheme before the colon is compared, without regard to letter case: "HTTPS" counts
  // as "https", but "httpx" is not "http". Text without a colon, or with nothing before it, has no
  // scheme and is not opened.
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
  // With no schemes named, nothing opens, not even a plain web address.
  EXPECT_FALSE(shell::opens_externally("http://example.test/", {}));
}

}  // namespace

namespace {

// A window busy with its document when the process dies is to blame: it
// reloads alone, and gives up after three such deaths in a minute. A window
// that was only showing its document reloads at once, every time.
TEST(CrashRecovery, BlamesTheWindowsBusyWithTheirDocumentsOnly) {
  using namespace std::chrono_literals;
  using Action = shell::CrashRecovery::Action;
  using Recovery = shell::CrashRecovery;
  const auto start = Recovery::Clock::time_point{} + 1h;
  // Deaths while it loads, `apart` from each other; each load began 1 s before.
  auto deaths_while_loading = [&](Recovery& recovery, std::chrono::seconds apart, int count) {
    // The times are passed in, so a minute of deaths takes no waiting. The recovery is taken by
    // reference because its history must carry over from one death to the next.
    std::vector<Action> actions;
    for (int i = 0; i < count; ++i) {
      recovery.note_activity(start + i * apart);
      actions.push_back(recovery.on_crash(start + i * apart + 1s));
    }
    return actions;
  };
  Recovery loading;
  // The deaths fall at 1, 11 and 21 s, all within one minute, so the third is one too many.
  EXPECT_EQ(deaths_while_loading(loading, 10s, 3),
            (std::vector<Action>{Action::kReloadAlone, Action::kReloadAlone, Action::kGiveUp}));
  Recovery far_apart;
  // The deaths fall at 1, 32, 63 and 94 s. At 63 s the first is 62 s old and no longer counts, and
  // at 94 s the same holds for the second, so there are never three in a minute.
  EXPECT_EQ(deaths_while_loading(far_apart, 31s, 4),
            (std::vector<Action>{Action::kReloadAlone, Action::kReloadAlone, Action::kReloadAlone,
                                 Action::kReloadAlone}));  // the first has aged out by the third

  Recovery showing;
  EXPECT_EQ(showing.on_crash(start), Action::kReload);  // never busy at all
  showing.note_activity(start);
  EXPECT_TRUE(showing.busy(start + Recovery::kBusyFor - 1ms));
  for (int i = 1; i <= 10; ++i) {
    // Asked before the crash is reported, because a death ends the busy time itself: asked
    // afterwards, this would hold even for a window that had been busy.
    EXPECT_FALSE(showing.busy(start + Recovery::kBusyFor + i * 1s));
    // Ten deaths a second apart never lead to giving up, since those of a window that is not busy
    // are not counted.
    EXPECT_EQ(showing.on_crash(start + Recovery::kBusyFor + i * 1s), Action::kReload) << i;
  }
}

// A death ends the window's busy time: a window waiting to load again may
// get a process back through a related window's load, and a death before its
// own load is none of its doing.
TEST(CrashRecovery, BlamesAWindowAgainOnlyOnceItHasLoadedAgain) {
  using namespace std::chrono_literals;
  using Action = shell::CrashRecovery::Action;
  const auto start = shell::CrashRecovery::Clock::time_point{} + 1h;
  shell::CrashRecovery recovery;
  recovery.note_activity(start);
  EXPECT_EQ(recovery.on_crash(start + 1s), Action::kReloadAlone);
  EXPECT_FALSE(recovery.busy(start + 1s));
  // This death is not counted against the window. If it were, the one at 4 s would be the third
  // and give up already; as it is, the counted ones are at 1, 4 and 6 s.
  EXPECT_EQ(recovery.on_crash(start + 2s), Action::kReload);
  recovery.note_activity(start + 3s);
  EXPECT_EQ(recovery.on_crash(start + 4s), Action::kReloadAlone);
  recovery.note_activity(start + 5s);
  EXPECT_EQ(recovery.on_crash(start + 6s), Action::kGiveUp);
}

// A web process takes ten windows in its life, then the next window starts
// a process of its own; so does a window whose process has no window left.
TEST(ProcessTurns, AProcessTakesTenWindowsAndNoneAfterItsLast) {
  shell::ProcessTurns turns;
  std::vector<int> joined;
  for (int window = 0; window < 21; ++window) {
    // Has to be asked before the window takes its place: it turns true once ten windows have been
    // placed, and stays true after a new process has started.
    EXPECT_EQ(turns.one_has_filled(), window >= 10) << window;
    // Changes the count as well as answering, so it is called once for each window. The argument
    // tells whether the current process still has a window, which is false for the very first.
    const bool starts = turns.starts_process(window > 0);
    EXPECT_EQ(starts, window % 10 == 0) << window;
    joined.push_back(turns.current());
  }
  // Processes are numbered from 1. Windows 0 to 9 share the first, 10 to 19 the second, and window
  // 20 opens the third.
  EXPECT_EQ(joined.front(), 1);
  EXPECT_EQ(joined[9], 1);
  EXPECT_EQ(joined[10], 2);
  EXPECT_EQ(joined[20], 3);
  // Its windows all closed, the current process ends: the next starts anew.
  EXPECT_TRUE(turns.starts_process(false));
  // The third process had taken only one window of its ten, yet it is not joined again once it has
  // none left. The window after that joins the fourth.
  EXPECT_EQ(turns.current(), 4);
  EXPECT_FALSE(turns.starts_process(true));
  EXPECT_EQ(turns.current(), 4);
}

// Only a render node counts: a card node alone is what a display server
// holds, and a folder that is missing or empty means no GPU.
TEST(Rendering, AGpuIsARenderNodeThatOpens) {
  // The folder gains one entry at a time, so each answer can be laid to the entry just added. The
  // node is an ordinary file here: its name and its opening are enough, and the test needs no
  // graphics device.
  support::TempDir dir;
  EXPECT_FALSE(shell::has_gpu(dir.path() + "/missing"));
  EXPECT_FALSE(shell::has_gpu(dir.path()));
  dir.write("card0", "");
  EXPECT_FALSE(shell::has_gpu(dir.path()));
  dir.write("renderD128", "");
  EXPECT_TRUE(shell::has_gpu(dir.path()));
}

// Launches of one display share an instance; those of another have their own.
TEST(DisplayKey, NamesTheDisplayTheWindowsWouldGoTo) {
  // The screen number is dropped, so ":0.1" and ":0" share a key, and "unix:0" counts as the same
  // local display. Slashes and brackets are percent-encoded while colons stay. The first backend
  // named decides; "*" or none prefers Wayland when it is set. With "x11" and no X display the key
  // is empty rather than falling back to Wayland.
  const struct {
    const char* wayland;
    const char* x;
    const char* backend;
    const char* key;
  } cases[] = {
      {"", ":0", "", "x-:0"},
      {"", ":0.1", "", "x-:0"},
      {"", "unix:0", "", "x-:0"},
      {"", "localhost:10.0", "", "x-localhost:10"},
      {"", "[::1]:10", "", "x-%5B::1%5D:10"},
      {"wayland-0", ":0", "", "wl-wayland-0"},
      {"wayland-0", ":0", "*", "wl-wayland-0"},
      {"wayland-0", ":0", "wayland,x11", "wl-wayland-0"},
      {"wayland-0", ":0", "x11", "x-:0"},
      {"wayland-0", ":0", "x11,wayland", "x-:0"},
      {"/run/user/1000/wayland-1", "", "", "wl-%2Frun%2Fuser%2F1000%2Fwayland-1"},
      {"wayland-0", "", "x11", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    // All three arguments are text, so a swapped order would still compile: Wayland display first,
    // then the X display, then the backend list.
    EXPECT_EQ(shell::display_key({c.wayland, c.x, c.backend}), c.key) << c.wayland << " | " << c.x << " | " << c.backend;
  }
}

}  // namespace
