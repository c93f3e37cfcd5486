// The whole program as a user meets it: launched as a process on a private
// display, judged by its windows, their titles and their pixels. How its
// page follows the desktop's scheme: appearance_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::await_colour;
using support::await_events;
using support::await_window_titled;
using support::count_events;
using support::Display;
using support::Pixel;
using support::Process;
using support::WindowInfo;

constexpr Pixel kAccent{0x14, 0xa3, 0xa8};
constexpr Pixel kLightBackground{0xf3, 0xf3, 0xf3};
constexpr Pixel kErrorText{0xc6, 0x28, 0x28};

Process launch(std::vector<std::string> arguments, std::vector<std::pair<std::string, std::string>> env = {}) {
  arguments.insert(arguments.begin(), support::vellix_binary());
  return Process({arguments, std::move(env), {}});
}

// The program with the shell's trace of what it has done (see
// shell::trace): a test tells by it that a moment has passed.
Process launch_reporting(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), support::switched_vellix_binary());
  return Process({arguments, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
}

class Program : public ::testing::Test {
 protected:
  Display display;
  support::TempDir dir;
};

TEST_F(Program, WithoutArgumentsOpensOneEmptyWindow) {
  Process vellix = launch_reporting({});
  auto window = await_window_titled(display, "Vellix");
  ASSERT_TRUE(window) << vellix.standard_error();
  EXPECT_EQ(window->width, 1150);
  EXPECT_EQ(window->height, 820);
  // The open button carries the accent on the light background.
  EXPECT_TRUE(await_colour(display, "Vellix", kAccent, 500));
  EXPECT_GT(display.capture(*window).count(kLightBackground), 500000u);
  // Once set up, it opens no window but for a later launch.
  ASSERT_TRUE(await_events(vellix, "set up")) << vellix.standard_error();
  EXPECT_EQ(count_events(vellix, "window opened pdf-0"), 1u);
  EXPECT_EQ(count_events(vellix, "document window pdf-0 without a document"), 1u);
  EXPECT_EQ(display.windows().size(), 1u);
}

TEST_F(Program, SeveralPdfArgumentsOpenOneWindowWithTheFirst) {
  const std::string text = dir.write("a.txt", "not a pdf");
  const std::string first = support::make_sample_pdf(dir, "b.PDF");
  const std::string second = support::make_sample_pdf(dir, "c.pdf");
  Process vellix = launch_reporting({dir.path() + "/missing.pdf", text, first, second});
  ASSERT_TRUE(await_window_titled(display, "b.PDF — Vellix")) << vellix.standard_error();
  ASSERT_TRUE(await_events(vellix, "set up")) << vellix.standard_error();
  EXPECT_EQ(count_events(vellix, "document window pdf-0 of " + first), 1u) << vellix.standard_error();
  EXPECT_EQ(count_events(vellix, "window opened pdf-0"), 1u);
  EXPECT_EQ(count_events(vellix, "window opened pdf-1"), 0u);
  EXPECT_EQ(display.windows().size(), 1u);
  EXPECT_TRUE(display.windows_titled("c.pdf — Vellix").empty());
}

TEST_F(Program, DrawsTheFirstPageOfAPdf) {
  const std::string pdf = support::make_sample_pdf(dir, "Yeni klasör/a.pdf");
  Process vellix = launch({pdf});
  ASSERT_TRUE(await_window_titled(display, "a.pdf — Vellix")) << vellix.standard_error();
  // The block on page 1 has a colour nothing else on the screen has.
  EXPECT_TRUE(await_colour(display, "a.pdf — Vellix", support::kSampleColour, 20000));
}

// An argument that is no PDF. One named like a PDF is chosen, and the window
// tells at once that it is none, whatever it is; one that names no file the
// system could open is never chosen, and the window stays empty.
struct BadArgumentCase {
  const char* name;
  std::string (*make)(const support::TempDir& dir);  // gives the argument
  bool error_line;
};

void PrintTo(const BadArgumentCase& c, std::ostream* out) { *out << c.name; }

class BadArgument : public Program, public ::testing::WithParamInterface<BadArgumentCase> {};

TEST_P(BadArgument, OpensOneWindowThatRefusesIt) {
  const BadArgumentCase& c = GetParam();
  Process vellix = launch_reporting({c.make(dir)});
  ASSERT_TRUE(await_window_titled(display, "Vellix")) << vellix.standard_error();
  if (c.error_line) {
    EXPECT_TRUE(await_colour(display, "Vellix", kErrorText, 20));
  } else {
    // Made without a document, the window checks none: no error line can
    // come after the page has drawn its open button.
    ASSERT_TRUE(await_events(vellix, "document window pdf-0 without a document")) << vellix.standard_error();
    ASSERT_TRUE(await_colour(display, "Vellix", kAccent, 500));
    EXPECT_EQ(display.capture(display.windows_titled("Vellix").front()).count(kErrorText), 0u);
  }
  EXPECT_TRUE(vellix.running());
  EXPECT_EQ(display.windows().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Launched, BadArgument,
    ::testing::Values(
        BadArgumentCase{"NotAPdf", [](const support::TempDir& d) { return d.write("notes.pdf", "just some notes\n"); },
                        true},
        BadArgumentCase{"FifoNamedLikeAPdf",
                        [](const support::TempDir& d) {
                          const std::string fifo = d.path() + "/pipe.pdf";
                          return mkfifo(fifo.c_str(), 0600) == 0 ? fifo : "mkfifo failed";
                        },
                        true},
        BadArgumentCase{"DeviceBehindALinkNamedLikeAPdf",
                        [](const support::TempDir& d) {
                          const std::string link = d.path() + "/zero.pdf";
                          return symlink("/dev/zero", link.c_str()) == 0 ? link : "symlink failed";
                        },
                        true},
        BadArgumentCase{"SymlinksInALoop",
                        [](const support::TempDir& d) {
                          const std::string ping = d.path() + "/ping.pdf";
                          const std::string pong = d.path() + "/pong.pdf";
                          return symlink(pong.c_str(), ping.c_str()) == 0 && symlink(ping.c_str(), pong.c_str()) == 0
                                     ? ping
                                     : "symlink failed";
                        },
                        false},
        // Longer than any path the system takes, though it leads to a real PDF.
        BadArgumentCase{"PathOf64KiB",
                        [](const support::TempDir& d) {
                          support::make_sample_pdf(d, "a.pdf");
                          std::string path = d.path();
                          while (path.size() < 64 * 1024) path += "/.";
                          return path + "/a.pdf";
                        },
                        false}),
    [](const auto& test) { return std::string(test.param.name); });

// Docks and task switchers match a window with the desktop entry by its
// class, which names the identifier, as the entry says it does.
TEST_F(Program, WindowsNameTheirDesktopEntry) {
  Process vellix = launch({});
  auto window = await_window_titled(display, "Vellix");
  ASSERT_TRUE(window) << vellix.standard_error();
  Process xprop({{"/usr/bin/xprop", "-id", std::to_string(window->id), "WM_CLASS"}, {}, {}});
  ASSERT_EQ(xprop.wait_for_exit(10s), 0);
  const std::string identifier = VELLIX_IDENTIFIER;
  EXPECT_EQ(xprop.standard_output(), "WM_CLASS(STRING) = \"" + identifier + "\", \"" + identifier + "\"\n");
  std::ifstream entry(VELLIX_DESKTOP_ENTRY);
  std::string line;
  std::vector<std::string> classes;
  while (std::getline(entry, line)) {
    if (line.starts_with("StartupWMClass=")) classes.push_back(line.substr(line.find('=') + 1));
  }
  EXPECT_EQ(classes, std::vector<std::string>{identifier});
}

TEST_F(Program, ClosingTheLastWindowEndsTheProcessWithStatusZero) {
  Process vellix = launch({});
  auto window = await_window_titled(display, "Vellix");
  ASSERT_TRUE(window);
  display.request_close(*window);
  EXPECT_EQ(vellix.wait_for_exit(15s), 0) << vellix.standard_error();
}

TEST_F(Program, WithoutADisplayReportsTheFailureAndEndsAtOnce) {
  Process vellix = launch({}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  auto status = vellix.wait_for_exit(15s);
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  EXPECT_TRUE(vellix.standard_error().starts_with("Uygulama başlatılamadı: ")) << vellix.standard_error();
  EXPECT_TRUE(display.windows().empty());
}

}  // namespace
