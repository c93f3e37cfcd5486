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

// Three windows share one process, each showing a document of its own,
// until the last one's page stops answering for good. Once a key of the
// first goes unanswered, the stalled process ends, and every window comes
// back with its document: the one whose document was busy last in a process
// of its own, the others together in a new one.
class StalledProcess : public PageCrash {
 protected:
  void open_three() {
    for (int i = 0; i < 3; ++i) {
      host::open_document_window(session.handle(), support::make_sample_pdf(dir, file(i)));
      ASSERT_TRUE(session.wait_for(label(i), "getComputedStyle(document.getElementById('viewer-box')).display === 'grid'",
                                   support::kPatience));
      ASSERT_TRUE(session.wait_for(label(i), "document.querySelector('#viewer-box embed') !== null"));
    }
    ASSERT_TRUE(session.spin_until([&] { return web_processes().size() == 1; }));
    shared = web_processes().front();
  }

  // The first window is handed a key, as the shell hands it a shortcut,
  // until one goes unanswered and the stalled process is gone; then every
  // window shows its document and answers again.
  void stall_the_last_and_see_all_come_back() {
    session.eval("pdf-2", "setTimeout(() => { for (;;) {} }, 100); return null;");
    ASSERT_TRUE(session.poll_until(
        [&] {
          session.handle().emit(shell::kShortcutEvent, {{"name", "none"}}, "pdf-0");
          const std::vector<pid_t> now = web_processes();
          return std::find(now.begin(), now.end(), shared) == now.end();
        },
        support::kPatience));
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(session.wait_for(label(i), "document.querySelector('#viewer-box embed') !== null",
                                   support::kPatience))
          << label(i);
      EXPECT_EQ(session.eval(label(i), "return await __SHELL__.currentWindow().title();"), file(i) + " — Vellix");
    }
    EXPECT_TRUE(session.spin_until([&] { return web_processes().size() == 2; }));
    // Its keys reach its page again.
    session.handle().emit(shell::kShortcutEvent, {{"name", "about"}}, "pdf-0");
    EXPECT_TRUE(session.wait_for("pdf-0", "document.querySelector('.show') !== null"));
  }

  static std::string label(int i) { return "pdf-" + std::to_string(i); }
  static std::string file(int i) { return "duran-" + std::to_string(i) + ".pdf"; }

  pid_t shared = 0;
};

TEST_F(StalledProcess, EndsAndTheWindowsThatWereOnlyShowingComeBackWithTheBusyOne) {
  open_three();
  stall_the_last_and_see_all_come_back();
}

// The second window's document is read again, as its file changed, just
// before the third's page stalls: the second is blamed in error, and the
// guess costs it no more than a reload.
TEST_F(StalledProcess, LetsNoWindowWaitForEverWhenTheWrongOneIsBlamed) {
  open_three();
  session.eval("pdf-1", "window.__before = document.querySelector('#viewer-box embed'); return null;");
  support::make_sample_pdf(dir, file(1));
  ASSERT_TRUE(session.wait_for(
      "pdf-1",
      "document.querySelectorAll('#viewer-box embed').length === 1 && "
      "document.querySelector('#viewer-box embed') !== window.__before",
      support::kPatience));
  stall_the_last_and_see_all_come_back();
}

}  // namespace
