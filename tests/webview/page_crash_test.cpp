// The engine's process for a window's page dies, as it may by a crash or for
// want of memory: the window shows its document again, and one whose page
// dies again and again says so in plain words instead of reloading for ever.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "commands.hpp"
#include "document_window.hpp"
#include "paths.hpp"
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
    return session.wait_for("pdf-0", "getComputedStyle(document.getElementById('viewer-box')).display === 'block'",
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
// document is to blame: it comes back twice, and after the third death the
// window says so instead of reloading for ever.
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

}  // namespace
