// The viewer's own save and print buttons, pressed as a user presses them:
// a save asks where, writes only there and whole, and tells a failure; the
// print button opens the print dialog.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
using support::WindowInfo;

using support::read_bytes;

// Every file below `folder`, as paths.
std::set<std::string> files_below(const std::string& folder) {
  std::set<std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error)) files.insert(it->path());
  }
  return files;
}

using support::xdotool;

class ViewerButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    pdf = support::make_sample_pdf(dir, "özgün belge.pdf");
    // The shell's trace tells when a save is over, either way.
    vellix.emplace(
        support::ProcessOptions{{support::switched_vellix_binary(), pdf}, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
    const std::optional<WindowInfo> found = support::await_window_titled(display, title);
    ASSERT_TRUE(found) << vellix->standard_error();
    window = *found;
    ASSERT_TRUE(support::wait_until([&] { return display.capture(window).count(support::kSampleColour) > 20000; }));
    std::this_thread::sleep_for(500ms);
  }

  // The viewer's toolbar: its buttons sit at the right end of the top row.
  void press_toolbar_button(int from_right) {
    // (--sync would wait for ever were the pointer there already.)
    xdotool({"mousemove", std::to_string(window.x + window.width - from_right), std::to_string(window.y + 16), "sleep",
             "0.3", "click", "1"});
  }
  // The save dialog is the program's own, and untitled.
  void press_save() {
    const std::vector<WindowInfo> before = display.all_windows();
    press_toolbar_button(51);
    dialog = support::await_untitled_window_of(display, vellix->pid(), before);
  }
  void press_print() {
    const std::vector<WindowInfo> before = display.all_windows();
    press_toolbar_button(81);
    dialog = support::await_titled_dialog_of(display, vellix->pid(), before);
  }

  // Waits until the shell has told `event` of a save as often as `times`.
  bool told_of(const std::string& event, std::size_t times = 1) { return support::await_events(*vellix, event, times); }

  // Types `path` into the save dialog's name field in place of what it holds.
  void save_as(const std::string& path) {
    xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "ctrl+a", "type", "--delay", "20", path});
    std::this_thread::sleep_for(300ms);
    xdotool({"key", "Return"});
  }

  bool still_shows_the_document() {
    return display.windows_titled(title).size() == 1 && display.capture(window).count(support::kSampleColour) > 20000;
  }

  support::Display display;
  support::TempDir dir;
  std::string pdf;
  const std::string title = "özgün belge.pdf — Vellix";
  std::optional<support::Process> vellix;
  WindowInfo window;
  std::optional<WindowInfo> dialog;
  const std::string home = std::getenv("HOME");
};

TEST_F(ViewerButtons, SaveProposesTheDocumentsNameAndWritesTheSameBytes) {
  press_save();
  ASSERT_TRUE(dialog) << vellix->standard_error();
  // As proposed: the shown file's own name, in the home folder (the test's
  // home has no Downloads folder).
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Return"});
  const std::string proposed = home + "/özgün belge.pdf";
  EXPECT_TRUE(support::wait_until([&] { return read_bytes(proposed) == read_bytes(pdf); }, 10s));

  press_save();
  ASSERT_TRUE(dialog);
  const std::string chosen = dir.path() + "/kopya.pdf";
  save_as(chosen);
  ASSERT_TRUE(told_of("download saved", 2)) << vellix->standard_error();
  EXPECT_EQ(read_bytes(chosen), read_bytes(pdf));
  // No temporary file stays beside it.
  EXPECT_EQ(files_below(dir.path()), (std::set<std::string>{pdf, chosen}));
  EXPECT_TRUE(still_shows_the_document());
}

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
  std::vector<WindowInfo> found;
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
  const std::vector<WindowInfo> before = display.all_windows();
  xdotool({"mousemove", std::to_string(found[0].x + x_sum / count), std::to_string(found[0].y + y_sum / count),
           "sleep", "0.3", "click", "--repeat", "2", "1"});
  const std::optional<WindowInfo> dialog = support::await_untitled_window_of(display, vellix.pid(), before);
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
  std::vector<WindowInfo> found;
  ASSERT_TRUE(support::wait_until([&] {
    found = display.windows_titled(c.title);
    return !found.empty() && display.capture(found[0]).count(support::kSampleColour) > 20000;
  })) << vellix.standard_error();
  std::this_thread::sleep_for(500ms);
  const std::vector<WindowInfo> before = display.all_windows();
  xdotool({"mousemove", std::to_string(found[0].x + found[0].width - 51), std::to_string(found[0].y + 16), "sleep",
           "0.3", "click", "1"});
  const std::optional<WindowInfo> dialog = support::await_untitled_window_of(display, vellix.pid(), before);
  ASSERT_TRUE(dialog) << vellix.standard_error();
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Return"});
  ASSERT_TRUE(support::await_events(vellix, "download saved")) << vellix.standard_error();
  const std::string saved = downloads + "/" + c.saved_as;
  EXPECT_EQ(read_bytes(saved), read_bytes(pdf));
  EXPECT_EQ(files_below(downloads), (std::set<std::string>{saved}));
}

INSTANTIATE_TEST_SUITE_P(
    Systems, LegacyNameSave,
    ::testing::Values(LegacySave{"NamesInLatin1", "ISO-8859-1", "rapor-é.pdf — Vellix", "rapor-\xe9.pdf"},
                      LegacySave{"NamesInUtf8", "", "rapor-\uFFFD.pdf — Vellix", "rapor-\uFFFD.pdf"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ViewerButtons, CancellingTheSaveWritesNothingAnywhere) {
  const std::set<std::string> home_before = files_below(home);
  const std::set<std::string> folder_before = files_below(dir.path());
  press_save();
  ASSERT_TRUE(dialog) << vellix->standard_error();
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Escape"});
  ASSERT_TRUE(told_of("download cancelled")) << vellix->standard_error();
  EXPECT_EQ(files_below(home), home_before);
  EXPECT_EQ(files_below(dir.path()), folder_before);
  EXPECT_TRUE(still_shows_the_document());
}

// A file system that is full: the place exists and takes the temporary
// file, but not the bytes. The failure is told, and nothing is left there.
class FullDisk {
 public:
  explicit FullDisk(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted_) {
      why_ = std::strerror(errno);
      return;
    }
    std::ofstream filler(folder + "/dolu", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(ViewerButtons, ASaveTheSystemRefusesIsToldAndLeavesNothing) {
  const std::string full = dir.path() + "/dolu-disk";
  FullDisk disk(full);
  if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here: " << disk.why_not();
  const std::set<std::string> before_save = files_below(full);
  press_save();
  ASSERT_TRUE(dialog) << vellix->standard_error();
  const std::vector<WindowInfo> before = display.all_windows();
  save_as(full + "/kopya.pdf");
  const std::optional<WindowInfo> message = support::await_untitled_window_of(display, vellix->pid(), before);
  EXPECT_TRUE(message) << "no message dialog";
  EXPECT_TRUE(told_of("download failed")) << vellix->standard_error();
  EXPECT_EQ(files_below(full), before_save);
  EXPECT_TRUE(still_shows_the_document());
  if (message) xdotool({"windowfocus", "--sync", std::to_string(message->id), "key", "Return"});
}

// The viewer's own text tool: the copy it saves holds the note, and the
// program opens it again.
TEST_F(ViewerButtons, AnAnnotatedCopyDiffersAndOpensAgain) {
  auto click = [&](int x, int y) {
    xdotool({"mousemove", std::to_string(window.x + x), std::to_string(window.y + y), "sleep", "0.3", "click", "1"});
    std::this_thread::sleep_for(800ms);
  };
  click(window.width - 173, 16);  // the text tool
  click(window.width / 3, window.height * 3 / 4);
  xdotool({"type", "--delay", "30", "Not"});
  click(window.width * 2 / 3, window.height - 40);  // done with the note
  press_save();
  ASSERT_TRUE(dialog) << vellix->standard_error();
  const std::string copy = dir.path() + "/notlu.pdf";
  save_as(copy);
  ASSERT_TRUE(told_of("download saved")) << vellix->standard_error();
  const std::string saved = read_bytes(copy);
  EXPECT_NE(saved, read_bytes(pdf));
  EXPECT_NE(saved.find("/FreeText"), std::string::npos);

  support::Process later({{support::vellix_binary(), copy}, {}, {}});
  EXPECT_EQ(later.wait_for_exit(30s), 0);
  const std::optional<WindowInfo> reopened = support::await_window_titled(display, "notlu.pdf — Vellix");
  ASSERT_TRUE(reopened);
  EXPECT_TRUE(support::wait_until([&] { return display.capture(*reopened).count(support::kSampleColour) > 20000; }));
}

TEST_F(ViewerButtons, PrintOpensThePrintDialog) {
  press_print();
  ASSERT_TRUE(dialog) << vellix->standard_error();
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Escape"});
  // Drawn again once the dialog is gone.
  EXPECT_TRUE(support::wait_until([&] { return still_shows_the_document(); }, 10s));
}

}  // namespace
