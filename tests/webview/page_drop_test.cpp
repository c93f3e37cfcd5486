// Files dropped on a document window, in the real engine with the program's
// page and commands: the shell's drag events, raised for one window, reach
// that window's page, which highlights the drag and loads the first PDF.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "commands.hpp"
#include "document_window.hpp"
#include "embedded.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

class PageDrop : public ::testing::Test {
 protected:
  void open_windows(int count) {
    ASSERT_TRUE(support::open_empty_document_windows(session, count));
    // The subscriptions are requests of their own; their answers come first.
    session.spin_for(std::chrono::milliseconds(300));
  }

  // What the page of `label` shows: its title, highlight, error line and page.
  json state(const std::string& label) {
    return session.eval(label,
                        "return { title: await __SHELL__.currentWindow().title(),\n"
                        "         drag: document.getElementById('empty').classList.contains('drag'),\n"
                        "         error: document.getElementById('error').style.display === 'block'\n"
                        "             ? document.getElementById('error').textContent : null,\n"
                        "         page: location.href };");
  }

  void raise(const std::string& event, const json& payload, const std::string& label) {
    session.handle().emit(event, payload, label);
    session.spin_for(std::chrono::milliseconds(200));
  }

  support::WebSession session{{host::page_files(), {}, {}, host::dispatch_command}};
  support::TempDir dir;
};

TEST_F(PageDrop, LoadsTheFirstPdfAndEndsTheHighlight) {
  const std::string notes = dir.write("notes.txt", "not a pdf");
  const std::string upper = support::make_sample_pdf(dir, "BÜYÜK.PDF");
  const std::string first = support::make_sample_pdf(dir, "ilk.pdf");
  const std::string second = support::make_sample_pdf(dir, "ikinci.pdf");
  const std::string folder = dir.path() + "/klasör.pdf";
  std::filesystem::create_directories(folder);
  const std::string page = "app://localhost/index.html";
  struct Case {
    const char* name;
    json payload;
    json title;
    json error;
  };
  const Case cases[] = {
      {"TextAndUpperCasePdf", {{"paths", {notes, upper}}}, "BÜYÜK.PDF — Vellix", nullptr},
      {"TwoPdfsLoadTheFirst", {{"paths", {first, second}}}, "ilk.pdf — Vellix", nullptr},
      {"OnlyOtherFiles", {{"paths", {notes, dir.path() + "/a.docx"}}}, "ilk.pdf — Vellix", nullptr},
      {"NoPaths", json::object(), "ilk.pdf — Vellix", nullptr},
      {"AFolderNamedLikeAPdf", {{"paths", {folder}}}, "ilk.pdf — Vellix", "Dosya bulunamadı: " + folder},
  };
  open_windows(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raise("drag-enter", {{"position", {{"x", 10}, {"y", 10}}}}, "pdf-0");
    EXPECT_EQ(state("pdf-0")["drag"], true);
    raise("drag-drop", c.payload, "pdf-0");
    EXPECT_TRUE(session.spin_until([&] { return state("pdf-0")["title"] == c.title; }));
    const json after = state("pdf-0");
    EXPECT_EQ(after["drag"], false);
    EXPECT_EQ(after["error"], c.error);
    EXPECT_EQ(after["page"], page);
  }
}

TEST_F(PageDrop, OnlyTheWindowDroppedOnHighlightsAndLoads) {
  open_windows(2);
  const std::string pdf = support::make_sample_pdf(dir, "a.pdf");
  raise("drag-enter", json::object(), "pdf-0");
  EXPECT_EQ(state("pdf-0")["drag"], true);
  EXPECT_EQ(state("pdf-1")["drag"], false);
  raise("drag-leave", json::object(), "pdf-0");
  EXPECT_EQ(state("pdf-0")["drag"], false);

  raise("drag-enter", json::object(), "pdf-1");
  raise("drag-drop", {{"paths", {pdf}}}, "pdf-1");
  EXPECT_TRUE(session.spin_until([&] { return state("pdf-1")["title"] == "a.pdf — Vellix"; }));
  session.spin_for(std::chrono::milliseconds(500));
  EXPECT_EQ(state("pdf-0")["title"], "Vellix");
  EXPECT_EQ(state("pdf-1")["drag"], false);
}

// A page that listens without naming its window hears every window's events,
// as the shell has always delivered them.
TEST_F(PageDrop, AListenerOfEveryWindowHearsThemAll) {
  open_windows(2);
  session.eval("pdf-1", "window.heard = []; await __SHELL__.listen('drag-enter', () => heard.push('any'));\n"
                        "await __SHELL__.currentWindow().listen('drag-enter', () => heard.push('own'));\n"
                        "return null;");
  raise("drag-enter", json::object(), "pdf-0");
  raise("drag-enter", json::object(), "pdf-1");
  raise("drag-enter", json::object(), "");
  EXPECT_EQ(session.eval("pdf-1", "return heard;"), json({"any", "any", "own", "any"}));
}

}  // namespace
