// The page's loadPdf in the real engine, with the program's own commands: the
// title it gives the window, the viewer it replaces, the errors it shows, and
// the document on the screen.
#include <gtest/gtest.h>

#include <optional>

#include "commands.hpp"
#include "document_window.hpp"
#include "file_check.hpp"
#include "paths.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace {

using nlohmann::json;

class LoadPdf : public ::testing::Test {
 protected:
  void open_empty_window() {
    host::open_document_window(session.handle(), std::nullopt);
    ASSERT_TRUE(session.wait_for("pdf-0", "typeof loadPdf === 'function'"));
  }

  // Loads `path` in the page and gives the window's title afterwards.
  std::string load(const std::string& path) {
    const json title = session.eval(
        "pdf-0", "await loadPdf(" + json(path).dump() + ");\nreturn await __SHELL__.currentWindow().title();");
    return title.is_string() ? title.get<std::string>() : "";
  }

  // What the page shows: the display of its three parts, the error text and
  // whether the text made elements.
  json state() {
    return session.eval("pdf-0",
                        "const display = (id) => getComputedStyle(document.getElementById(id)).display;\n"
                        "const error = document.getElementById('error');\n"
                        "return { empty: display('empty'), error: display('error'), viewer: display('viewer-box'),\n"
                        "         text: error.textContent, elements: error.children.length };");
  }

  std::vector<std::string> calls;  // the names of the commands the pages called
  support::WebSession session{{{}, {}, {}, [this](shell::CommandCall& call) {
                                 calls.push_back(call.name());
                                 return host::dispatch_command(call);
                               }}};
  support::TempDir dir;
};

TEST_F(LoadPdf, TitleNamesTheFileAfterItsLastSeparatorOfEitherKind) {
  open_empty_window();
  struct Case {
    const char* name;  // below the test's folder; a backslash is part of a name here
    const char* title;
  };
  const Case cases[] = {
      {"a.pdf", "a.pdf — Vellix"},
      {"klasör\\b.pdf", "b.pdf — Vellix"},
      {"x\\y/c d.pdf", "c d.pdf — Vellix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(load(support::make_sample_pdf(dir, c.name)), c.title);
  }
}

TEST_F(LoadPdf, EachLoadPutsANewViewerInPlaceOfTheLast) {
  open_empty_window();
  const std::string a = support::make_sample_pdf(dir, "a.pdf");
  const std::string b = support::make_sample_pdf(dir, "b.pdf");
  for (const std::string& path : {a, a, b}) {
    SCOPED_TRACE(path);
    const json got = session.eval("pdf-0",
                                  "document.querySelectorAll('embed').forEach((e) => { e.dataset.old = 'yes'; });\n"
                                  "await loadPdf(" + json(path).dump() + ");\n"
                                  "const embeds = [...document.getElementById('viewer-box').children];\n"
                                  "return { count: document.querySelectorAll('embed').length,\n"
                                  "         tags: embeds.map((e) => e.tagName), type: embeds[0]?.type,\n"
                                  "         old: embeds.some((e) => e.dataset.old === 'yes'),\n"
                                  "         src: embeds[0]?.src === await __SHELL__.fileUrl(" + json(path).dump() + ") };");
    EXPECT_EQ(got, json({{"count", 1}, {"tags", {"EMBED"}}, {"type", "application/pdf"}, {"old", false}, {"src", true}}));
    const json shown = state();
    EXPECT_EQ(shown["viewer"], "grid");
    EXPECT_EQ(shown["empty"], "none");
    EXPECT_EQ(shown["error"], "none");
  }
}

TEST_F(LoadPdf, FailureAfterADocumentShowsItsTextAndKeepsTheTitle) {
  open_empty_window();
  const std::string good = support::make_sample_pdf(dir, "iyi.pdf");
  const std::string bad_paths[] = {
      dir.path() + "/yok.pdf",
      dir.path() + "/<b>x</b> & <img src=x onerror=alert(1)>.pdf",
      dir.write("metin.pdf", "merhaba, PDF değilim"),
  };
  for (const std::string& bad : bad_paths) {
    SCOPED_TRACE(bad);
    ASSERT_EQ(load(good), "iyi.pdf — Vellix");
    const auto expected = host::check_file(bad);
    ASSERT_FALSE(expected);
    EXPECT_EQ(load(bad), "iyi.pdf — Vellix");
    EXPECT_EQ(state(), json({{"empty", "flex"},
                             {"error", "block"},
                             {"viewer", "none"},
                             {"text", expected.error().message},
                             {"elements", 0}}));
  }
  EXPECT_EQ(session.eval("pdf-0", "return document.querySelectorAll('img, #error b').length;"), 0);
}

TEST_F(LoadPdf, NoStartPathCallsNoCommand) {
  host::open_document_window(session.handle(), std::nullopt);
  host::open_document_window(session.handle(), std::string());
  for (const char* label : {"pdf-0", "pdf-1"}) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(session.wait_for(label, "typeof loadPdf === 'function'"));
    // Calls travel in order, so one answered now means none is still on its way.
    session.eval(label, "await __SHELL__.currentWindow().label(); return null;");
    EXPECT_EQ(session.eval(label,
                           "const display = (id) => getComputedStyle(document.getElementById(id)).display;\n"
                           "return [display('empty'), display('error'), display('viewer-box'), document.title];"),
              json({"flex", "none", "none", "Vellix"}));
  }
  EXPECT_TRUE(calls.empty()) << calls.size() << " calls, the first " << calls.front();

  // The record does see a call that is made.
  session.eval("pdf-1", "await __SHELL__.invoke('check_file', { path: '/yok.pdf' }).catch(() => {}); return null;");
  EXPECT_EQ(calls, std::vector<std::string>{"check_file"});
}

TEST_F(LoadPdf, StartPathShowsTheDocumentOnTheScreen) {
  const std::string path = support::make_sample_pdf(dir, "örnek.pdf");
  host::open_document_window(session.handle(), path);
  support::Display display;
  std::size_t drawn = 0;
  // The engine's viewer takes a moment to draw.
  EXPECT_TRUE(session.poll_until([&] {
    auto windows = display.windows_titled("örnek.pdf — Vellix");
    drawn = windows.size() == 1 ? display.capture(windows[0]).count(support::kSampleColour) : 0;
    return drawn >= 5000;
  })) << drawn << " pixels in the sample's colour";
}

}  // namespace
