// What the shell decides to keep a document to itself: which local file a
// window's page may read, which name the save dialog proposes, what a clicked
// mail link hands on, and when a print or a download counts as the user's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <optional>
#include <string>

#include "download_name.hpp"
#include "external_link.hpp"
#include "file_request.hpp"
#include "origin.hpp"
#include "paths.hpp"
#include "user_activation.hpp"

namespace {

using shell::FileAnswer;
using shell::FileGrant;

// The window was granted `shown`; `other` is a file beside it, `link` a link
// that leads to it, and `to_other` a link that will lead elsewhere.
class GrantedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    shown = dir.write("gösterilen.pdf", "%PDF-1");
    other = dir.write("başka.pdf", "%PDF-2");
    link = dir.path() + "/bağ.pdf";
    ASSERT_EQ(symlink(shown.c_str(), link.c_str()), 0);
  }

  FileAnswer answer(const std::string& asked, const std::optional<FileGrant>& grant, bool unchecked = false) {
    resolved = 0;
    return shell::answer_file_request(asked, grant, unchecked, [&](const std::string& path) {
      ++resolved;
      return scope.resolve(path);
    });
  }

  support::TempDir dir;
  const shell::FileScope scope{{"**"}, {}};
  std::string shown, other, link;
  int resolved = 0;
};

TEST_F(GrantedFile, OnlyTheFileThePageAskedForIsServed) {
  const FileGrant grant{shown, shown};
  const FileGrant by_link{link, shown};
  const FileGrant gone{dir.path() + "/yok.pdf", ""};
  const struct {
    const char* name;
    std::string asked;
    std::optional<FileGrant> grant;
    FileAnswer answer;
    bool looked_up;
  } cases[] = {
      {"TheGrantedFile", shown, grant, FileAnswer::kServe, true},
      {"TheGrantedLink", link, by_link, FileAnswer::kServe, true},
      {"AnotherFile", other, grant, FileAnswer::kForbidden, false},
      {"TheSameFileByAnotherName", link, grant, FileAnswer::kForbidden, false},
      {"AMissingFileIsNotToldApart", dir.path() + "/yok.pdf", grant, FileAnswer::kForbidden, false},
      {"NothingGranted", shown, std::nullopt, FileAnswer::kForbidden, false},
      {"TheGrantedFileGoneSinceIsNotFound", dir.path() + "/yok.pdf", gone, FileAnswer::kNotFound, true},
      {"RelativeIsABadRequest", "gösterilen.pdf", grant, FileAnswer::kBadRequest, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(answer(c.asked, c.grant), c.answer);
    // A path never granted is not even looked up.
    EXPECT_EQ(resolved > 0, c.looked_up);
  }
}

TEST_F(GrantedFile, ANameThatLeadsElsewhereSinceTheGrantIsRefused) {
  const FileGrant grant{link, shown};
  ASSERT_EQ(unlink(link.c_str()), 0);
  ASSERT_EQ(symlink(other.c_str(), link.c_str()), 0);
  EXPECT_EQ(answer(link, grant), FileAnswer::kForbidden);
}

TEST_F(GrantedFile, UncheckedServesWhatTheScopeAdmits) {
  EXPECT_EQ(answer(other, std::nullopt, true), FileAnswer::kServe);
  EXPECT_EQ(answer(dir.path() + "/yok.pdf", std::nullopt, true), FileAnswer::kNotFound);
}

// The URL is opaque to pages, so its escapes may be GLib's; what holds is
// that every byte of the path comes back, and that the whole path is one
// component, whatever it holds.
TEST(FileUrlOf, KeepsEveryByteInOneComponent) {
  using namespace std::string_literals;
  const struct {
    std::string path;
    const char* url;
  } cases[] = {
      {"/tmp/a b.pdf", "app-file://localhost/%2Ftmp%2Fa%20b.pdf"},
      {"/tmp/#1?.pdf", "app-file://localhost/%2Ftmp%2F%231%3F.pdf"},
      {"/tmp/100%.pdf", "app-file://localhost/%2Ftmp%2F100%25.pdf"},
      {"/tmp/%41.pdf", "app-file://localhost/%2Ftmp%2F%2541.pdf"},
      {"/tmp/it's (1) & more+~_-.pdf", "app-file://localhost/%2Ftmp%2Fit%27s%20%281%29%20%26%20more%2B~_-.pdf"},
      {"/ev/Şükrü Çığ.pdf", "app-file://localhost/%2Fev%2F%C5%9E%C3%BCkr%C3%BC%20%C3%87%C4%B1%C4%9F.pdf"},
      {"/tmp/\xe9t\xe9.pdf", "app-file://localhost/%2Ftmp%2F%E9t%E9.pdf"},
      {"/tmp/a/../b;c=d", "app-file://localhost/%2Ftmp%2Fa%2F..%2Fb%3Bc%3Dd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string url = shell::file_url_of(c.path);
    EXPECT_EQ(url, c.url);
    EXPECT_EQ(shell::file_url_path(url), std::optional<std::string>(c.path));
    const std::string_view component = std::string_view(url).substr(shell::kFileUrlPrefix.size());
    EXPECT_EQ(component.find_first_of("/?#"), std::string_view::npos);
    for (std::size_t at = component.find('%'); at != std::string_view::npos; at = component.find('%', at + 1)) {
      auto hex = [&](std::size_t i) { return i < component.size() && std::isxdigit(static_cast<unsigned char>(component[i])); };
      EXPECT_TRUE(hex(at + 1) && hex(at + 2)) << "a '%' that is no escape at " << at;
    }
  }
  // A NUL is escaped too, and so refused, rather than ending the path early.
  EXPECT_EQ(shell::file_url_of("/tmp/a\0b.pdf"s), "app-file://localhost/%2Ftmp%2Fa%00b.pdf");
  EXPECT_EQ(shell::file_url_path(shell::file_url_of("/tmp/a\0b.pdf"s)), std::nullopt);
}

// A download's own name, made plain; the viewer's save of the shown document
// under that file's name; anything that is no name under a plain one.
TEST(ProposedDownloadName, IsAPlainFileName) {
  const std::optional<std::string> shown = "/home/u/Belgeler/özgün belge.pdf";
  const struct {
    const char* suggested;
    std::optional<std::string> shown;
    const char* proposed;
  } cases[] = {
      {"document.pdf", shown, "özgün belge.pdf"},
      {"document.pdf", std::nullopt, "document.pdf"},
      {"ek.txt", shown, "ek.txt"},
      {"../../.bashrc", shown, "bashrc"},
      {"..\\..\\.bashrc", shown, "bashrc"},
      {"/etc/cron.d/iş", shown, "iş"},
      {"a\nb\x7f.txt", shown, "ab.txt"},
      {"rapor..pdf", shown, "rapor..pdf"},
      // Names that are nothing once reduced: none of them is the document.
      {"", shown, "adsız"},
      {"", std::nullopt, "adsız"},
      {".", shown, "adsız"},
      {"..", shown, "adsız"},
      {"...", shown, "adsız"},
      {"....", shown, "adsız"},
      {"dir/", shown, "adsız"},
      {"a/..", shown, "adsız"},
      {"\x01\x1f", shown, "adsız"},
      // Only the viewer's own name is the document; one that merely reduces
      // to it is an attachment's.
      {"../document.pdf", shown, "document.pdf"},
      {".document.pdf", shown, "document.pdf"},
      {"Document.pdf", shown, "Document.pdf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::proposed_download_name(c.suggested, "document.pdf", c.shown, "adsız"), c.proposed) << c.suggested;
  }
}

// Mail programs read a link's fields in more than one way; none of those
// readings may find an attachment field in what is handed on, while every
// other field goes on as it is written.
TEST(LinkForDesktop, AMailLinkAttachesNothing) {
  const struct {
    const char* uri;
    const char* handed_on;
  } cases[] = {
      {"http://example.test/a?attach=/etc/passwd", "http://example.test/a?attach=/etc/passwd"},
      {"https://example.test/?attach=/etc/passwd;x&%61ttach=1", "https://example.test/?attach=/etc/passwd;x&%61ttach=1"},
      {"mailtox:a@b.test?attach=/etc/passwd", "mailtox:a@b.test?attach=/etc/passwd"},
      {"mailto:a@b.test", "mailto:a@b.test"},
      {"mailto:a@b.test?subject=Merhaba&body=x", "mailto:a@b.test?subject=Merhaba&body=x"},
      {"mailto:u+etiket@b.test?subject=Merhaba%20d%C3%BCnya;body=a+b&cc=c@b.test",
       "mailto:u+etiket@b.test?subject=Merhaba%20d%C3%BCnya;body=a+b&cc=c@b.test"},
      {"mailto:a@b.test?subject=attach&body=attachment&attached=1", "mailto:a@b.test?subject=attach&body=attachment&attached=1"},
      {"mailto:a@b.test?attach=/etc/passwd", "mailto:a@b.test"},
      {"mailto:a@b.test?subject=s&attachment=%2Fhome%2Fu%2F.ssh%2Fid_rsa&body=b", "mailto:a@b.test?subject=s&body=b"},
      {"mailto:a@b.test?attach=/etc/passwd;subject=x", "mailto:a@b.test?subject=x"},
      // Any case, and names percent-encoded.
      {"MAILTO:a@b.test?ATTACH=x&Attachment=y&cc=c@b.test", "MAILTO:a@b.test?cc=c@b.test"},
      {"mailto:a@b.test?%61ttach=/etc/passwd", "mailto:a@b.test"},
      {"mailto:a@b.test?subject=x&%41TTACHMENT=/etc/passwd", "mailto:a@b.test?subject=x"},
      // Blanks around the name, as they are, encoded, or as a form's '+'.
      {"mailto:a@b.test?subject=x& attach=/etc/passwd", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test?subject=x& attach=", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test?subject=x&%20attach%09=/etc/passwd", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test?subject=x&+attach+=/etc/passwd", "mailto:a@b.test?subject=x"},
      // ';' parts fields too, and '&' or ';' of the address begins them.
      {"mailto:a@b.test?subject=x;attach=/etc/passwd", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test?subject=x;attach=", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test&attach=/etc/passwd", "mailto:a@b.test"},
      {"mailto:a@b.c&attach=", "mailto:a@b.c"},
      {"mailto:a@b.test;attach=/etc/passwd&subject=x", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test&subject=x", "mailto:a@b.test?subject=x"},
      // A '?' after the first, or after the address's '&', too.
      {"mailto:a@b.test?subject=x?attach=/etc/passwd", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test&x=1?attach=/etc/passwd", "mailto:a@b.test?x=1"},
      // Decoded before it is parted, a link holds the fields of its escapes.
      {"mailto:a@b.test?subject=x&attach%3D/etc/passwd", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test?subject=x%26attach%3D/etc/passwd", "mailto:a@b.test"},
      {"mailto:a@b.test?attach%3D/etc/passwd%26y=1&subject=x", "mailto:a@b.test?subject=x"},
      {"mailto:a%3Fattach%3D/etc/passwd@b.test?subject=x", "mailto:?subject=x"},
      // What cannot be read at all goes too.
      {"mailto:a@b.test?%00attach=/etc/passwd&to=c@b.test", "mailto:a@b.test?to=c@b.test"},
      {"mailto:a@b.test?%zzattach=/etc/passwd&subject=x", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test?att%E1ch=/etc/passwd&subject=x", "mailto:a@b.test?subject=x"},
      {"mailto:a@b.test?subject=100%&body=x", "mailto:a@b.test?body=x"},
      {"mailto:a@b.test?&&attach&", "mailto:a@b.test"},
      {"mailto:?to=a@b.test&attach=file:///etc/passwd", "mailto:?to=a@b.test"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::link_for_desktop(c.uri), c.handed_on) << c.uri;
}

TEST(UserActivation, APressInTheDocumentCountsOnceAndForAWhile) {
  using namespace std::chrono_literals;
  using Clock = shell::UserActivation::Clock;
  const Clock::time_point t0 = Clock::now();
  shell::UserActivation activation;
  EXPECT_FALSE(activation.consume(t0)) << "nothing pressed";
  activation.note_press(t0);
  EXPECT_TRUE(activation.consume(t0 + 30s)) << "a big document laid out for print";
  EXPECT_FALSE(activation.consume(t0 + 31s)) << "one start a press";
  activation.note_press(t0 + 40s);
  activation.forget();
  EXPECT_FALSE(activation.consume(t0 + 41s)) << "pressed before the document";
  activation.note_press(t0 + 50s);
  EXPECT_FALSE(activation.consume(t0 + 50s + shell::UserActivation::kLasts + 1ms)) << "too long ago";
}

}  // namespace
