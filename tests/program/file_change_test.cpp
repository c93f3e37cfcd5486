// A file that changes on disk while its window shows it, as a document
// rebuilt by LaTeX or saved by an editor does: the window shows it as it is
// now, on the page the user was on, with nothing done by the user; a burst
// of writes draws it once; a file that is gone leaves the last view, and one
// that is no PDF any more shows the check's error.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "desktop_input.hpp"
#include "files.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::Pixel;
using support::Process;
using support::WindowInfo;

// Page 3 of a sample made with --page-colours.
constexpr Pixel kNewPage3{51, 102, 204};
constexpr Pixel kErrorText{0xc6, 0x28, 0x28};

void write_in_place(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// As editors save: the whole file written beside it, then renamed over it.
void write_aside_and_rename(const std::string& path, const std::string& bytes) {
  const std::string aside = path + ".yeni";
  write_in_place(aside, bytes);
  ASSERT_EQ(std::rename(aside.c_str(), path.c_str()), 0);
}

class FileChange : public ::testing::Test {
 protected:
  // The program with the shell's trace, showing a document of three pages
  // whose last one is green, on that last page.
  void SetUp() override {
    vellix.emplace(support::ProcessOptions{
        {support::switched_vellix_binary(), pdf}, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
    auto shown = support::await_window_titled(display, kTitle, 30s);
    ASSERT_TRUE(shown) << vellix->standard_error();
    window = *shown;
    ASSERT_TRUE(shows(support::kSampleColour)) << vellix->standard_error();
    support::xdotool({"windowfocus", "--sync", std::to_string(window.id), "key", "End"});
    ASSERT_TRUE(shows(support::kSampleLastColour)) << vellix->standard_error();
  }

  bool shows(Pixel colour, std::chrono::milliseconds timeout = 30s) {
    return support::wait_until([&] { return display.capture(window).count(colour) > 20000; }, timeout);
  }

  // Another document of three pages, each of its own colour.
  std::string newer() { return support::read_bytes(support::make_sample_pdf(dir, "yeni.pdf", {"3", "--page-colours"})); }

  static constexpr const char* kTitle = "değişen.pdf — Vellix";
  support::Display display;
  support::TempDir dir;
  const std::string pdf = support::make_sample_pdf(dir, "değişen.pdf", {"3", "--green-last"});
  std::optional<Process> vellix;
  WindowInfo window;
};

TEST_F(FileChange, RenamedOverItShowsTheNewDocumentOnTheSamePage) {
  write_aside_and_rename(pdf, newer());
  EXPECT_TRUE(shows(kNewPage3)) << vellix->standard_error();
  EXPECT_EQ(display.windows_titled(kTitle).size(), 1u);
}

TEST_F(FileChange, RewrittenInPlaceItShowsTheNewDocumentOnTheSamePage) {
  write_in_place(pdf, newer());
  EXPECT_TRUE(shows(kNewPage3)) << vellix->standard_error();
}

TEST_F(FileChange, ABurstOfWritesIsShownOnce) {
  const std::string bytes = newer();
  // Twenty writes of parts, as a program that writes its output piece by
  // piece makes them, each well within the moment the file must be quiet.
  write_in_place(pdf, "");
  for (int part = 0; part < 20; ++part) {
    std::ofstream(pdf, std::ios::binary | std::ios::app)
        << bytes.substr(bytes.size() * part / 20, bytes.size() * (part + 1) / 20 - bytes.size() * part / 20);
  }
  ASSERT_TRUE(shows(kNewPage3)) << vellix->standard_error();
  EXPECT_EQ(support::count_events(*vellix, "file changed for pdf-0"), 1u) << vellix->standard_error();
  // Drawn by a viewer started as the writes began, which was given the new
  // version: the window's one embed of its own is the first version's.
  EXPECT_EQ(support::count_events(*vellix, "file changing for pdf-0"), 1u) << vellix->standard_error();
  EXPECT_EQ(support::count_events(*vellix, "held file load given to pdf-0"), 1u) << vellix->standard_error();
  EXPECT_EQ(support::count_events(*vellix, "file stub served to pdf-0"), 1u) << vellix->standard_error();
}

TEST_F(FileChange, AFileThatIsGoneLeavesTheLastViewAndComesBackWhenItDoes) {
  ASSERT_EQ(std::remove(pdf.c_str()), 0);
  ASSERT_TRUE(support::await_events(*vellix, "file changed for pdf-0, gone")) << vellix->standard_error();
  EXPECT_TRUE(shows(support::kSampleLastColour, 5s));
  write_aside_and_rename(pdf, newer());
  EXPECT_TRUE(shows(kNewPage3)) << vellix->standard_error();
}

TEST_F(FileChange, WhatIsNoPdfAnyMoreShowsTheChecksError) {
  write_aside_and_rename(pdf, "artık PDF değil\n");
  EXPECT_TRUE(support::wait_until([&] { return display.capture(window).count(kErrorText) > 50; }, 30s))
      << vellix->standard_error();
  // The title still names the file the window was given.
  EXPECT_EQ(display.windows_titled(kTitle).size(), 1u);
}

}  // namespace
