// The page's side of files dropped on a document window, in the real engine
// with the program's page and commands: the shell's drag events, raised here
// for one window as its drop target raises them, reach that window's page,
// which highlights the drag and loads the first PDF. Real drags, through the
// drop target, are opening_test's.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "commands.hpp"
#include "document_window.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

class PageDrop : public ::testing::Test {
 protected:
  void open_windows(int count) {
    ASSERT_TRUE(support::open_empty_document_windows(session, count));
    // The page subscribes to its drag events by calls of its own, which the
    // shell takes in order: once a later call is answered, so are they.
    for (int i = 0; i < count; ++i) {
      session.eval("pdf-" + std::to_string(i), "await __SHELL__.currentWindow().title(); return null;");
    }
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

  // The engine runs the event's delivery and any later script of the test in
  // the page in order, so such a script sees at once what the page did then.
  void raise(const std::string& event, const json& payload, const std::string& label) {
    session.handle().emit(event, payload, label);
  }

  support::WebSession session{{{}, {}, {}, host::dispatch_command}};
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
    // The drop ends the highlight as it is taken, and starts loading there
    // and then, if it loads at all: what it loads shows in the end, and a
    // drop that loads nothing has changed nothing else by now.
    EXPECT_EQ(state("pdf-0")["drag"], false);
    EXPECT_TRUE(session.spin_until([&] {
      const json now = state("pdf-0");
      return now["title"] == c.title && now["error"] == c.error;
    })) << state("pdf-0").dump();
    EXPECT_EQ(state("pdf-0")["page"], page);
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

  // Highlighted, pdf-0 would end its highlight as soon as it heard a drop.
  raise("drag-enter", json::object(), "pdf-0");
  raise("drag-enter", json::object(), "pdf-1");
  raise("drag-drop", {{"paths", {pdf}}}, "pdf-1");
  EXPECT_EQ(state("pdf-0")["drag"], true);
  EXPECT_EQ(state("pdf-1")["drag"], false);
  EXPECT_TRUE(session.spin_until([&] { return state("pdf-1")["title"] == "a.pdf — Vellix"; }));
  EXPECT_EQ(state("pdf-0")["title"], "Vellix");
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
