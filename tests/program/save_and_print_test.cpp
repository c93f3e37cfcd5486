// The viewer's own save and print buttons, pressed as a user presses them:
// a save asks where, writes only there and whole, and tells a failure; the
// print button opens the print dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "paths.hpp"
#include "pdf_fixtures.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::WindowInfo;

std::string read_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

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

void xdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "/usr/bin/xdotool");
  support::Process tool({arguments, {}, {}});
  EXPECT_EQ(tool.wait_for_exit(10s), 0);
}

class ViewerButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    pdf = support::make_sample_pdf(dir, "özgün belge.pdf");
    vellix.emplace(support::ProcessOptions{{support::vellix_binary(), pdf}, {}, {}});
    std::vector<WindowInfo> found;
    ASSERT_TRUE(support::wait_until([&] { return !(found = display.windows_titled(title)).empty(); }));
    window = found[0];
    ASSERT_TRUE(support::wait_until([&] { return display.capture(window).count(support::kSampleColour) > 20000; }));
    std::this_thread::sleep_for(500ms);
  }

  // The viewer's toolbar: its buttons sit at the right end of the top row.
  void press_toolbar_button(int from_right) {
    const std::vector<WindowInfo> before = display.all_windows();
    // (--sync would wait for ever were the pointer there already.)
    xdotool({"mousemove", std::to_string(window.x + window.width - from_right), std::to_string(window.y + 16), "sleep",
             "0.3", "click", "1"});
    dialog = support::await_new_window(display, before);
  }
  void press_save() { press_toolbar_button(51); }
  void press_print() { press_toolbar_button(81); }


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
  EXPECT_TRUE(support::wait_until([&] { return read_bytes(chosen) == read_bytes(pdf); }, 10s));
  std::this_thread::sleep_for(500ms);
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
  const std::optional<WindowInfo> dialog = support::await_new_window(display, before);
  ASSERT_TRUE(dialog) << vellix.standard_error();
  // As proposed.
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Return"});
  EXPECT_TRUE(support::wait_until([&] { return read_bytes(home + "/bashrc") == "echo ekteki satır\n"; }, 10s));
  EXPECT_FALSE(std::filesystem::exists(home + "/.bashrc"));
}

TEST_F(ViewerButtons, CancellingTheSaveWritesNothingAnywhere) {
  const std::set<std::string> home_before = files_below(home);
  const std::set<std::string> folder_before = files_below(dir.path());
  press_save();
  ASSERT_TRUE(dialog) << vellix->standard_error();
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Escape"});
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(files_below(home), home_before);
  EXPECT_EQ(files_below(dir.path()), folder_before);
  EXPECT_TRUE(still_shows_the_document());
}

TEST_F(ViewerButtons, ASaveTheSystemRefusesIsToldAndLeavesNothing) {
  press_save();
  ASSERT_TRUE(dialog) << vellix->standard_error();
  const std::vector<WindowInfo> before = display.all_windows();
  // Nothing can be created in /proc, not even by root.
  save_as("/proc/kopya.pdf");
  const std::optional<WindowInfo> message = support::await_new_window(display, before);
  EXPECT_TRUE(message) << "no message dialog";
  EXPECT_FALSE(std::filesystem::exists("/proc/kopya.pdf"));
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
  ASSERT_TRUE(support::wait_until([&] { return read_bytes(copy).starts_with("%PDF-"); }, 10s));
  std::this_thread::sleep_for(500ms);
  const std::string saved = read_bytes(copy);
  EXPECT_NE(saved, read_bytes(pdf));
  EXPECT_NE(saved.find("/FreeText"), std::string::npos);

  support::Process later({{support::vellix_binary(), copy}, {}, {}});
  EXPECT_EQ(later.wait_for_exit(30s), 0);
  std::vector<WindowInfo> reopened;
  ASSERT_TRUE(support::wait_until([&] { return !(reopened = display.windows_titled("notlu.pdf — Vellix")).empty(); }));
  EXPECT_TRUE(support::wait_until([&] { return display.capture(reopened[0]).count(support::kSampleColour) > 20000; }));
}

TEST_F(ViewerButtons, PrintOpensThePrintDialog) {
  press_print();
  ASSERT_TRUE(dialog) << vellix->standard_error();
  EXPECT_GT(dialog->width, 300);
  xdotool({"windowfocus", "--sync", std::to_string(dialog->id), "key", "Escape"});
  // Drawn again once the dialog is gone.
  EXPECT_TRUE(support::wait_until([&] { return still_shows_the_document(); }, 10s));
}

}  // namespace
