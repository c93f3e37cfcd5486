// Opening documents as a user does, in the whole program: Ctrl+O and the
// system's dialog, and files dragged onto a window from another program.
// Keys and the mouse go through the X server, by xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "desktop_input.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::Display;
using support::Process;
using support::WindowInfo;

// A window that offers files for dragging (drag_source.cpp).
constexpr const char* kDragSource = HELPER_PROGRAM;

constexpr support::Pixel kAccent{0x14, 0xa3, 0xa8};
constexpr support::Pixel kErrorText{0xc6, 0x28, 0x28};

using support::xdotool;

std::string id(const WindowInfo& window) { return std::to_string(window.id); }

class Opening : public ::testing::Test {
 protected:
  Process launch(std::vector<std::string> arguments,
                 std::vector<std::pair<std::string, std::string>> environment = {}) {
    arguments.insert(arguments.begin(), support::vellix_binary());
    return Process({arguments, std::move(environment), {}});
  }

  std::optional<WindowInfo> await_window(const std::string& title) {
    return support::await_window_titled(display, title);
  }

  std::size_t outline_pixels(const WindowInfo& window) { return support::drag_outline_pixels(display, window); }

  Display display;
  support::TempDir dir;
};

TEST_F(Opening, CtrlOShowsTheDialogAndTheChosenFileIsShown) {
  const std::string pdf = support::make_sample_pdf(dir, "Belgeler/secilen dosya.pdf");
  Process vellix = launch({});
  auto window = await_window("Vellix");
  ASSERT_TRUE(window) << vellix.standard_error();
  // The page is ready once its open button is drawn.
  ASSERT_TRUE(support::wait_until([&] { return display.capture(*window).count(kAccent) > 500; }));
  const auto before = display.all_windows();
  xdotool({"windowfocus", "--sync", id(*window), "key", "--clearmodifiers", "ctrl+o"});
  // The dialog has no title of its own; every other window of the program has.
  auto dialog = support::await_untitled_window_of(display, vellix.pid(), before);
  ASSERT_TRUE(dialog) << vellix.standard_error();
  // Typing a path opens the dialog's location field; Return takes the file.
  // (xdotool types ASCII reliably; other letters are the in-process tests'.)
  xdotool({"windowfocus", "--sync", id(*dialog), "type", "--delay", "30", pdf});
  std::this_thread::sleep_for(500ms);
  xdotool({"key", "Return"});
  auto shown = await_window("secilen dosya.pdf — Vellix");
  ASSERT_TRUE(shown) << vellix.standard_error();
  EXPECT_TRUE(support::wait_until(
      [&] { return display.capture(*shown).count(support::kSampleColour) > 20000; }));
}

// File names are bytes, which need not be UTF-8: a folder and a document
// named in Latin-1, on a system that says its file names are Latin-1. Each
// way in shows the document, titled with its name as that system reads it
// (the open dialog's way is the in-process tests').
class LegacyNames : public Opening {
 protected:
  const std::vector<std::pair<std::string, std::string>> latin1{{"G_FILENAME_ENCODING", "ISO-8859-1"}};
  const std::string folder = "belgeler-\xe9";  // "belgeler-é"

  std::string latin1_pdf(const std::string& name) { return support::make_sample_pdf(dir, folder + "/" + name); }

  void expect_shown(const std::string& title, Process& vellix) {
    auto shown = await_window(title);
    ASSERT_TRUE(shown) << vellix.standard_error();
    EXPECT_TRUE(support::wait_until([&] { return display.capture(*shown).count(support::kSampleColour) > 20000; }));
  }
};

TEST_F(LegacyNames, OpenFromTheCommandLineAndALaterLaunch) {
  const std::string first = latin1_pdf("ilk-\xe7.pdf");
  const std::string later = latin1_pdf("sonraki-\xfc.pdf");
  Process vellix = launch({first}, latin1);
  expect_shown("ilk-ç.pdf — Vellix", vellix);
  Process again = launch({later}, latin1);
  EXPECT_EQ(again.wait_for_exit(30s), 0);
  expect_shown("sonraki-ü.pdf — Vellix", vellix);
}

// Drags files from a drag source onto the middle of `target`; `during`
// runs while the pointer rests over the target, before the button is let go.
class Dragging : public Opening {
 protected:
  void drag_onto(const WindowInfo& target, const std::vector<std::string>& files,
                 const std::function<void()>& during) {
    support::drag_files_onto(display, kDragSource, target, files, during);
  }
};

TEST_F(Dragging, ADropLoadsThePdfInTheWindowItFellOnOnly) {
  const std::string pdf = support::make_sample_pdf(dir, "sürüklenen.pdf");
  const std::string notes = dir.write("notlar.txt", "not a pdf");
  Process vellix = launch({});
  auto target = await_window("Vellix");
  ASSERT_TRUE(target) << vellix.standard_error();
  // A second window of the same instance, moved out of the first one's way.
  Process later = launch({});
  EXPECT_EQ(later.wait_for_exit(30s), 0);
  std::vector<WindowInfo> windows;
  ASSERT_TRUE(support::wait_until([&] { return (windows = display.windows_titled("Vellix")).size() == 2; }));
  const WindowInfo other = windows[0].id == target->id ? windows[1] : windows[0];
  xdotool({"windowmove", "--sync", id(other), "1250", "0"});

  EXPECT_EQ(outline_pixels(*target), 0u);
  std::size_t outline_on_target = 0;
  std::size_t outline_on_other = 0;
  drag_onto(*target, {notes, pdf}, [&] {
    // The page draws the outline once the shell has raised the drag to it.
    support::wait_until([&] { return (outline_on_target = outline_pixels(*target)) > 500; }, 10s);
    for (const WindowInfo& window : display.windows_titled("Vellix")) {
      if (window.id != target->id) outline_on_other = outline_pixels(window);
    }
  });
  EXPECT_GT(outline_on_target, 500u);
  EXPECT_EQ(outline_on_other, 0u);

  auto shown = await_window("sürüklenen.pdf — Vellix");
  ASSERT_TRUE(shown) << vellix.standard_error();
  EXPECT_EQ(shown->id, target->id);
  EXPECT_TRUE(support::wait_until(
      [&] { return display.capture(*shown).count(support::kSampleColour) > 20000; }));
  // The other window stays empty, and the drop opened no window of its own.
  EXPECT_EQ(display.windows_titled("Vellix").size(), 1u);
  EXPECT_EQ(display.windows_titled("sürüklenen.pdf — Vellix").size(), 1u);
}

TEST_F(Dragging, ADropOfNoPdfLeavesTheEmptyPageAsItWas) {
  const std::string notes = dir.write("notlar.txt", "<html><body style='background:#00ff00'>not a pdf</body></html>");
  // The shell's trace tells that the window's drop target took the drop.
  Process vellix({{support::switched_vellix_binary()}, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
  auto target = await_window("Vellix");
  ASSERT_TRUE(target) << vellix.standard_error();
  ASSERT_TRUE(support::wait_until([&] { return display.capture(*target).count(kAccent) > 500; }));
  drag_onto(*target, {notes}, [] {});
  // The drop was the page's, and so never the engine's, which would have
  // opened the file in place of the page.
  ASSERT_TRUE(support::await_events(vellix, "drop raised for pdf-0")) << vellix.standard_error();
  EXPECT_TRUE(support::wait_until([&] { return outline_pixels(*target) == 0; }, 10s));
  // Off the open button, which the pointer left over it shows hovered.
  xdotool({"mousemove", "--sync", std::to_string(target->x + 40), std::to_string(target->y + 40)});
  ASSERT_TRUE(support::wait_until([&] { return display.capture(*target).count(kAccent) > 500; }));
  const support::Image screen = display.capture(*target);
  EXPECT_EQ(screen.count({0x00, 0xff, 0x00}), 0u);
  EXPECT_EQ(display.windows_titled("Vellix").size(), 1u);
}

TEST_F(Dragging, ADropOfALegacyNameShowsIt) {
  const std::string pdf = support::make_sample_pdf(dir, "belgeler-\xe9/d\xfcz.pdf");
  Process vellix = launch({}, {{"G_FILENAME_ENCODING", "ISO-8859-1"}});
  auto target = await_window("Vellix");
  ASSERT_TRUE(target) << vellix.standard_error();
  ASSERT_TRUE(support::wait_until([&] { return display.capture(*target).count(kAccent) > 500; }));
  drag_onto(*target, {pdf}, [] {});
  auto shown = await_window("düz.pdf — Vellix");
  ASSERT_TRUE(shown) << vellix.standard_error();
  EXPECT_TRUE(support::wait_until([&] { return display.capture(*shown).count(support::kSampleColour) > 20000; }));
}

// What a real drop hands the page through the window's drop target: the
// dragged files in their order, by their paths, whatever their letters. The
// page loads the first named like a PDF; a folder named like one is checked
// and refused.
struct DropCase {
  const char* name;
  std::vector<std::string> files;  // made in the test's folder; a trailing '/' makes a folder
  const char* title;
  bool error_line;
};

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

class RealDrop : public Dragging, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RealDrop, LoadsTheFirstPdfOfTheDrop) {
  const DropCase& c = GetParam();
  std::vector<std::string> paths;
  for (const std::string& file : c.files) {
    if (file.ends_with("/")) {
      std::filesystem::create_directories(dir.path() + "/" + file);
      paths.push_back(dir.path() + "/" + file.substr(0, file.size() - 1));
    } else if (file.ends_with(".pdf") || file.ends_with(".PDF")) {
      paths.push_back(support::make_sample_pdf(dir, file));
    } else {
      paths.push_back(dir.write(file, "not a pdf"));
    }
  }
  Process vellix = launch({});
  auto target = await_window("Vellix");
  ASSERT_TRUE(target) << vellix.standard_error();
  ASSERT_TRUE(support::wait_until([&] { return display.capture(*target).count(kAccent) > 500; }));
  drag_onto(*target, paths, [] {});
  EXPECT_TRUE(support::wait_until([&] {
    const auto shown = display.windows_titled(c.title);
    return shown.size() == 1 && shown.front().id == target->id &&
           (!c.error_line || display.capture(shown.front()).count(kErrorText) >= 20);
  })) << vellix.standard_error();
}

INSTANTIATE_TEST_SUITE_P(
    Drops, RealDrop,
    ::testing::Values(DropCase{"TextThenUpperCasePdf", {"notlar.txt", "BÜYÜK.PDF"}, "BÜYÜK.PDF — Vellix", false},
                      DropCase{"TwoPdfsLoadTheFirst", {"ilk.pdf", "ikinci.pdf"}, "ilk.pdf — Vellix", false},
                      DropCase{"AFolderNamedLikeAPdf", {"klasör.pdf/"}, "Vellix", true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
