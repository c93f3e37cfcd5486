// The engine's process for a window's page dies, as it may by a crash or for
// want of memory: the window shows its document again, and one whose page
// dies again and again says so in plain words instead of reloading for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands.hpp"
#include "document_window.hpp"
#include "paths.hpp"
#include "patience.hpp"
#include "process_tree.hpp"
#include "web_session.hpp"

namespace {

using namespace std::chrono_literals;

// The live web processes of the engine in this process, which is the
// program's UI process here; its network process is spared.
std::vector<pid_t> web_processes() { return support::web_processes_of(getpid()); }

class PageCrash : public ::testing::Test {
 protected:
  bool shows_document() {
    return session.wait_for("pdf-0", "getComputedStyle(document.getElementById('viewer-box')).display === 'grid'",
                            20s);
  }

  // Kills the window's web process and waits until it is gone.
  void kill_page() {
    std::vector<pid_t> processes;
    ASSERT_TRUE(session.spin_until([&] { return !(processes = web_processes()).empty(); }));
    ASSERT_EQ(processes.size(), 1u);
    ASSERT_EQ(kill(processes[0], SIGKILL), 0);
    EXPECT_TRUE(session.spin_until([&] {
      const auto now = web_processes();
      return now.empty() || now[0] != processes[0];
    }));
  }

  support::WebSession session{{{}, {}, {}, host::dispatch_command}};
  support::TempDir dir;
};

// Each death comes as the page hands its document to the viewer, so the
// document is to blame: it comes back twice, in a process of its own, and
// after the third death the window says so instead of reloading for ever.
TEST_F(PageCrash, ADocumentThatDiesAsItLoadsComesBackTwiceAndIsThenToldInPlainWords) {
  const std::string pdf = support::make_sample_pdf(dir, "çöken.pdf");
  host::open_document_window(session.handle(), pdf);
  for (int death = 1; death <= 3; ++death) {
    ASSERT_TRUE(session.wait_for("pdf-0", "document.querySelector('#viewer-box embed') !== null")) << death;
    kill_page();
    if (death < 3) {
      EXPECT_TRUE(shows_document()) << death;
      EXPECT_EQ(session.eval("pdf-0", "return await __SHELL__.currentWindow().title();"), "çöken.pdf — Vellix");
    }
  }
  EXPECT_TRUE(session.wait_for("pdf-0", "document.body?.textContent.includes('art arda çöktüğü için')"));
  EXPECT_EQ(session.eval("pdf-0", "return document.getElementById('viewer-box');"), nullptr);
}

// Three windows share one process, and the last one's page stops answering
// for good. Once a key of the first goes unanswered, the other two come back
// with their documents in a new process, and the busy one keeps the old to
// itself.
TEST_F(PageCrash, AStalledProcessLetsTheWindowsThatWereOnlyShowingGo) {
  const std::string pdf = support::make_sample_pdf(dir, "duran.pdf");
  for (int i = 0; i < 3; ++i) {
    host::open_document_window(session.handle(), pdf);
    const std::string label = "pdf-" + std::to_string(i);
    ASSERT_TRUE(session.wait_for(label, "getComputedStyle(document.getElementById('viewer-box')).display === 'grid'",
                                 support::kPatience));
    ASSERT_TRUE(session.wait_for(label, "document.querySelector('#viewer-box embed') !== null"));
  }
  ASSERT_TRUE(session.spin_until([&] { return web_processes().size() == 1; }));
  const pid_t shared = web_processes().front();
  session.eval("pdf-2", "setTimeout(() => { for (;;) {} }, 100); return null;");
  // The first window is handed a key, as the shell hands it a shortcut,
  // until one goes unanswered; the others, reloaded, answer again, from a
  // process of their own.
  ASSERT_TRUE(session.poll_until(
      [&] {
        session.handle().emit(shell::kShortcutEvent, {{"name", "none"}}, "pdf-0");
        return web_processes().size() == 2;
      },
      support::kPatience));
  for (const char* label : {"pdf-0", "pdf-1"}) {
    EXPECT_TRUE(session.wait_for(label, "document.querySelector('#viewer-box embed') !== null", support::kPatience)) << label;
  }
  const std::vector<pid_t> now = web_processes();
  EXPECT_EQ(now.size(), 2u);
  EXPECT_NE(std::find(now.begin(), now.end(), shared), now.end());
  EXPECT_EQ(session.eval("pdf-0", "return await __SHELL__.currentWindow().title();"), "duran.pdf — Vellix");
  // Its keys reach its page again.
  session.handle().emit(shell::kShortcutEvent, {{"name", "about"}}, "pdf-0");
  EXPECT_TRUE(session.wait_for("pdf-0", "document.querySelector('.show') !== null"));
}

}  // namespace
