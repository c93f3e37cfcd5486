// How a path travels: as its path text between the pages and the shell, as
// a file URL the file scheme reads back, and which URLs are the
// application's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "origin.hpp"
#include "paths.hpp"
#include "shell/path_text.hpp"

namespace {

using namespace std::string_literals;

class FileUrlRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(FileUrlRoundTrip, GivesBackThePath) {
  const std::string url = std::string(shell::kFileUrlPrefix) + support::encode_uri_component(GetParam());
  EXPECT_EQ(shell::file_url_path(url), std::optional<std::string>(GetParam())) << url;
}

INSTANTIATE_TEST_SUITE_P(Cases, FileUrlRoundTrip,
                         ::testing::Values("/tmp/a.pdf", "/tmp/a b.pdf", "/tmp/#1.pdf", "/tmp/why?.pdf",
                                           "/tmp/100%.pdf", "/tmp/%41.pdf", "/tmp/it's (1) & more+.pdf",
                                           "/ev/Belgeler/Şükrü Çığ İöü.pdf"));

// A path travels as its path text: itself when it is UTF-8, its file: URI
// otherwise, and back to the same bytes either way. A path that cannot travel
// (relative, or holding a NUL) has no file: URI: its text is taken for no
// path as it is, and names no file rather than another one.
struct PathTextCase {
  const char* name;
  std::string path;
  std::string text;
  bool names_the_path;  // otherwise the text names no file, and is shown as it is
  std::string shown;    // with the file system's encoding left as UTF-8
};

void PrintTo(const PathTextCase& c, std::ostream* os) { *os << c.name; }

class PathText : public ::testing::TestWithParam<PathTextCase> {};

TEST_P(PathText, KeepsEveryByteOfThePath) {
  const PathTextCase& c = GetParam();
  unsetenv("G_FILENAME_ENCODING");
  EXPECT_EQ(shell::path_text(c.path), c.text);
  EXPECT_EQ(shell::path_of_text(c.text), c.names_the_path ? std::optional<std::string>(c.path) : std::nullopt);
  EXPECT_EQ(shell::display_path(c.text), c.shown);
}

const PathTextCase kPathTextCases[] = {
    {"Utf8", "/ev/Belgeler/Şükrü Çığ.pdf", "/ev/Belgeler/Şükrü Çığ.pdf", true, "/ev/Belgeler/Şükrü Çığ.pdf"},
    {"PercentInAUtf8Name", "/tmp/100%.pdf", "/tmp/100%.pdf", true, "/tmp/100%.pdf"},
    {"Latin1", "/tmp/belgeler-\xe9/rapor-\xe9 1.pdf", "file:///tmp/belgeler-%E9/rapor-%E9%201.pdf", true,
     "/tmp/belgeler-\uFFFD/rapor-\uFFFD 1.pdf"},
    {"Latin1WithWhatAUriReserves", "/tmp/\xe9 #?%;&=+@,'.pdf", "file:///tmp/%E9%20%23%3F%25%3B&=+@,'.pdf", true,
     "/tmp/\uFFFD #?%;&=+@,'.pdf"},
    {"Latin1DotsAndDoubledSeparatorsKept", "/tmp/a\xe9/../b\xe9//c", "file:///tmp/a%E9/../b%E9//c", true,
     "/tmp/a\uFFFD/../b\uFFFD//c"},
    // UTF-8 that looks like a path text of the other kind is one too; being
    // relative, it has no file: URI.
    {"Utf8LikeAUri", "file:///tmp/a.pdf", "file://file%3A%2F%2F%2Ftmp%2Fa.pdf", false,
     "file://file%3A%2F%2F%2Ftmp%2Fa.pdf"},
    {"RelativeLatin1", "belgeler/rapor-\xe9.pdf", "file://belgeler%2Frapor-%E9.pdf", false,
     "file://belgeler%2Frapor-%E9.pdf"},
    // Cut at the NUL, it would name /tmp/\xe9.
    {"Nul", "/tmp/\xe9\0b.pdf"s, "file://%2Ftmp%2F%E9%00b.pdf", false, "file://%2Ftmp%2F%E9%00b.pdf"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PathText, ::testing::ValuesIn(kPathTextCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PathText, WhatNamesNoFileIsNone) {
  for (const std::string& text :
       std::vector<std::string>{"file:///tmp/a%00b.pdf", "file:///tmp/a%zz.pdf", "file:///tmp/a%e", "/tmp/a\0b"s,
                                // Another machine's file, or this one's by a name path_text never writes.
                                "file://example.test/tmp/a.pdf", "file://localhost/tmp/a.pdf",
                                // One component, which a path of two would be read as.
                                "file:///tmp/a%2Fb.pdf"}) {
    EXPECT_EQ(shell::path_of_text(text), std::nullopt) << text;
  }
}

struct UrlCase {
  const char* url;
  std::optional<std::string> expected;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class FileUrlPath : public ::testing::TestWithParam<UrlCase> {};

TEST_P(FileUrlPath, Decodes) { EXPECT_EQ(shell::file_url_path(GetParam().url), GetParam().expected); }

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
  EXPECT_EQ(shell::file_url_path("app-file://localhost/%2Ftmp%2Fa\0b.pdf"s), std::nullopt);
}

struct OriginCase {
  const char* uri;
  bool expected;
};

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

}  // namespace
