// The engine's process for a window's page dies, as it may by a crash or for
// want of memory: the window shows its document again, and one whose page
// dies again and again says so in plain words instead of reloading for ever.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "document_window.hpp"
#include "embedded.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace {

using namespace std::chrono_literals;

struct ProcessEntry {
  std::string command;
  char state = 0;
  int parent = 0;
};

std::optional<ProcessEntry> read_process(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcessEntry entry;
  entry.command = line.substr(open + 1, close - open - 1);
  if (std::sscanf(line.c_str() + close + 1, " %c %d", &entry.state, &entry.parent) != 2) return std::nullopt;
  return entry;
}

// The live web processes that descend from this process (the engine may
// start them through a sandbox of its own); its network process is spared.
std::vector<pid_t> web_processes() {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  while (dirent* item = readdir(proc)) {
    const std::string name = item->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(name);
    const auto entry = read_process(pid);
    if (!entry || entry->state == 'Z' || !entry->command.starts_with("WebKitWebProces")) continue;
    for (int ancestor = entry->parent; ancestor > 1;) {
      if (ancestor == getpid()) {
        found.push_back(pid);
        break;
      }
      const auto up = read_process(ancestor);
      if (!up) break;
      ancestor = up->parent;
    }
  }
  closedir(proc);
  return found;
}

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

  support::WebSession session{{host::page_files(), {}, {}, host::dispatch_command}};
  support::TempDir dir;
};

TEST_F(PageCrash, TheDocumentComesBackAndRepeatedDeathsAreToldInstead) {
  const std::string pdf = support::make_sample_pdf(dir, "çöken.pdf");
  host::open_document_window(session.handle(), pdf);
  ASSERT_TRUE(shows_document());

  kill_page();
  EXPECT_TRUE(shows_document());
  EXPECT_EQ(session.eval("pdf-0", "return await __SHELL__.currentWindow().title();"), "çöken.pdf — Vellix");

  kill_page();
  EXPECT_TRUE(shows_document());
  kill_page();
  EXPECT_TRUE(session.wait_for("pdf-0", "document.body?.textContent.includes('art arda çöktüğü için')"));
  session.spin_for(1s);
  EXPECT_EQ(session.eval("pdf-0", "return document.getElementById('viewer-box');"), nullptr);
}

}  // namespace
