// Which paths the configured file scope admits: the globs on their own, and
// the scope's decision on the file a path names in the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "file_scope.hpp"
#include "glob.hpp"
#include "paths.hpp"

namespace {

// Checks path admission at two levels. A table of pattern and text pairs drives the glob matcher
// alone, then hand-built scopes show how allow and deny lists combine on plain path strings. The
// last fixture lays out real files and symbolic links in a temporary directory, so that resolve()
// has something to follow, and compares both the reason for refusal and the path to be opened.
struct GlobCase {
  const char* pattern;
  const char* text;
  bool expected;
};

// GoogleTest finds this by argument type and uses it to show the parameter in failure messages, in
// place of a dump of the struct's bytes.
void PrintTo(const GlobCase& c, std::ostream* os) { *os << c.pattern << " ~ " << c.text; }

class GlobMatch : public ::testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, Decides) {
  const GlobCase& c = GetParam();
  EXPECT_EQ(shell::glob_match(c.pattern, c.text), c.expected);
}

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
  // The allow list comes first, the deny list second. "/home/u/.ssh/id.pdf" matches both "**" and
  // the first deny glob, and the deny glob wins.
  const shell::FileScope scope{{"**"}, {"/home/*/.ssh/**", "**/*.key"}};
  EXPECT_TRUE(scope.admits("/home/u/a.pdf"));
  EXPECT_FALSE(scope.admits("/home/u/.ssh/id.pdf"));
  EXPECT_FALSE(scope.admits("/tmp/server.key"));
}

TEST(FileScope, NothingAllowedAdmitsNothing) {
  const shell::FileScope scope{{}, {}};
  EXPECT_FALSE(scope.admits("/home/u/a.pdf"));
}

// The scope decides on the file a path names in the end.
class ScopedPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    allowed = dir.path() + "/izinli";
    // The files come before the links, because symlink() does not create the izinli directory that
    // the links are placed in.
    dir.write("izinli/a.pdf", "%PDF-");
    dir.write("gizli/b.pdf", "%PDF-");
    // This link lies inside the allowed directory but leads to gizli, outside it; the next one
    // leads to a file in the same directory. A failed ASSERT here keeps the test body from running
    // on a half-built tree.
    ASSERT_EQ(symlink((dir.path() + "/gizli/b.pdf").c_str(), (allowed + "/dışarı.pdf").c_str()), 0);
    ASSERT_EQ(symlink((allowed + "/a.pdf").c_str(), (allowed + "/içeri.pdf").c_str()), 0);
  }

  support::TempDir dir;
  std::string allowed;
};

TEST_F(ScopedPaths, LinksDotsAndRelativePathsCannotLeadOut) {
  using Refusal = shell::FileScope::Refusal;
  const shell::FileScope narrow{{allowed + "/**"}, {}};
  const shell::FileScope everything{{"**"}, {}};
  const struct {
    const char* name;
    // A reference, so both scopes have to be declared before the table and outlive it.
    const shell::FileScope& scope;
    std::string path;
    Refusal refusal;
    // Stays empty for a refused path: a refusal must not hand back a path to open.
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
    // The path is judged after links and dots are resolved. As text, the "/../gizli/b.pdf" case
    // matches the narrow glob, yet it names a file in gizli and is refused as outside. The
    // relative and missing cases use the "**" scope, so their refusals cannot come from the globs.
    const shell::FileScope::Decision decision = c.scope.resolve(c.path);
    EXPECT_EQ(decision.refusal, c.refusal);
    EXPECT_EQ(decision.path, c.opened);
  }
}

}  // namespace
