// The viewer's own save and print buttons, pressed as a user presses them:
// a save asks where, writes only there and whole, and tells a failure; the
// print button opens the print dialog. The names a save proposes and writes
// under: save_names_test.cpp.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::files_below;
using support::read_bytes;
using support::WindowInfo;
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
