// The names a save of the viewer's proposes and writes under: a document's
// attachment by a plain name of its own, never a place; a document named in
// Latin-1 by its name as the system reads it, into a folder named so too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desktop_input.hpp"
#include "files.hpp"
#include "paths.hpp"
#include "pdf_fixtures.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::read_bytes;
using support::xdotool;

// A document's attachment is offered by its own name, reduced to a plain one:
// it names a file, never a place, and nothing hidden.
TEST(SaveDialog, ProposesAnAttachmentByAPlainName) {
  support::Display display;
  support::TempDir dir;
  const std::string home = std::getenv("HOME");
  const std::string pdf = dir.write(
      "ekli.pdf",
      support::pdf_of({
          "<< /Type /Catalog /Pages 2 0 R >>",
          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
          // The attachment's mark covers the block's top left corner.
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots [<< /Type /Annot "
          "/Subtype /FileAttachment /Rect [72 530 306 680] /Contents (ek) /FS << /Type /Filespec "
          "/F (../../.bashrc) /UF (../../.bashrc) /EF << /F 5 0 R >> >> /AP << /N 6 0 R >> >>] >>",
          support::pdf_stream("", "0.8 0.2 0.6 rg 72 300 468 380 re f\n"),
          support::pdf_stream("/Type /EmbeddedFile", "echo ekteki satır\n"),
          support::pdf_stream("/Type /XObject /Subtype /Form /BBox [0 0 234 150]", "0 0 1 rg 0 0 234 150 re f\n"),
      }));
  support::Process vellix({{support::vellix_binary(), pdf}, {}, {}});
  const std::string title = "ekli.pdf — Vellix";
  const support::Pixel mark{0, 0, 255};
  std::vector<support::WindowInfo> found;
  ASSERT_TRUE(support::wait_until([&] {
    found = display.windows_titled(title);
    return !found.empty() && display.capture(found[0]).count(mark) > 20000;
  })) << vellix.standard_error();
  // The middle of the mark.
  const support::Image screen = display.capture(found[0]);
  long x_sum = 0, y_sum = 0, count = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const support::Pixel p = screen.at(x, y);
      if (p.r < 8 && p.g < 8 && p.b > 247) x_sum += x, y_sum += y, ++count;
    }
  }
  const std::vector<support::WindowInfo> before = display.all_windows();
  xdotool({"mousemove", std::to_string(found[0].x + x_sum / count), std::to_string(found[0].y + y_sum / count),
           "sleep", "0.3", "click", "--repeat", "2", "1"});
  const std::optional<support::WindowInfo> dialog = support::await_untitled_window_of(display, vellix.pid(), before);
  ASSERT_TRUE(dialog) << vellix.standard_error();
  // As proposed.
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Return"});
  EXPECT_TRUE(support::wait_until([&] { return read_bytes(home + "/bashrc") == "echo ekteki satır\n"; }, 10s));
  EXPECT_FALSE(std::filesystem::exists(home + "/.bashrc"));
}

// File names are bytes: a document named in Latin-1, in a Downloads folder
// whose name is Latin-1 too, is proposed by its name as the system reads it
// and saved there whole. A system that says its names are Latin-1 gets the
// same bytes back; a UTF-8 one, the name it showed.
struct LegacySave {
  const char* name;
  const char* filename_encoding;  // empty: the system's names are UTF-8
  const char* title;
  const char* saved_as;
};

void PrintTo(const LegacySave& c, std::ostream* out) { *out << c.name; }

class LegacyNameSave : public ::testing::TestWithParam<LegacySave> {};

TEST_P(LegacyNameSave, IsSavedWholeIntoALegacyFolder) {
  const LegacySave& c = GetParam();
  support::Display display;
  support::TempDir dir;
  const std::string home = std::getenv("HOME");
  const std::string downloads = home + "/kopyalar-\xe9";
  std::filesystem::create_directories(downloads);
  std::ofstream(std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"$HOME/kopyalar-\xe9\"\n";
  const std::string pdf = support::make_sample_pdf(dir, "belgeler-\xe9/rapor-\xe9.pdf");
  support::Process vellix({{support::switched_vellix_binary(), pdf},
                           {{"VELLIX_TEST_SWITCHES", "trace"}, {"G_FILENAME_ENCODING", c.filename_encoding}},
                           {}});
  std::vector<support::WindowInfo> found;
  ASSERT_TRUE(support::wait_until([&] {
    found = display.windows_titled(c.title);
    return !found.empty() && display.capture(found[0]).count(support::kSampleColour) > 20000;
  })) << vellix.standard_error();
  std::this_thread::sleep_for(500ms);
  const std::vector<support::WindowInfo> before = display.all_windows();
  xdotool({"mousemove", std::to_string(found[0].x + found[0].width - 51), std::to_string(found[0].y + 16), "sleep",
           "0.3", "click", "1"});
  const std::optional<support::WindowInfo> dialog = support::await_untitled_window_of(display, vellix.pid(), before);
  ASSERT_TRUE(dialog) << vellix.standard_error();
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Return"});
  ASSERT_TRUE(support::await_events(vellix, "download saved")) << vellix.standard_error();
  const std::string saved = downloads + "/" + c.saved_as;
  EXPECT_EQ(read_bytes(saved), read_bytes(pdf));
  EXPECT_EQ(support::files_below(downloads), (std::set<std::string>{saved}));
}

INSTANTIATE_TEST_SUITE_P(
    Systems, LegacyNameSave,
    ::testing::Values(LegacySave{"NamesInLatin1", "ISO-8859-1", "rapor-é.pdf — Vellix", "rapor-\xe9.pdf"},
                      LegacySave{"NamesInUtf8", "", "rapor-\uFFFD.pdf — Vellix", "rapor-\uFFFD.pdf"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
