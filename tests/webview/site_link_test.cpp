// The about card's site link, and its command, with a desktop of the test's
// own whose browser is a recording stand-in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "about_overlay.hpp"
#include "files.hpp"
#include "proc.hpp"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The files a recording stand-in for the browser left in `folder`.
std::vector<std::string> files_starting(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

// The descriptors that starting a process could leave behind: pipes, process
// descriptors and sockets. (The engine opens files of its own now and then,
// such as those it watches memory by.)
int spawn_descriptors() {
  int count = 0;
  for (const std::string& target : support::descriptor_targets(getpid())) {
    if (target.starts_with("pipe:") || target == "anon_inode:[pidfd]" || target.starts_with("socket:")) ++count;
  }
  return count;
}

int zombie_children() {
  int count = 0;
  for (const support::ProcStat& process : support::all_proc_stats()) {
    if (process.parent == getpid() && process.state == 'Z') ++count;
  }
  return count;
}

class SiteLink : public support::AboutOverlay {
 protected:
  // Makes a recording program the desktop's default https handler. Each one
  // started writes its arguments to a file that takes its name only once it
  // is whole, and runs until the test releases them all.
  void install_recorder() {
    records = dir.path() + "/records";
    std::filesystem::create_directories(records);
    const std::string recorder =
        dir.write("record-browser", "#!/bin/sh\n"
                                    "printf '%s\\n' \"$#\" \"$@\" > " + records + "/.writing.$$\n"
                                    "mv " + records + "/.writing.$$ " + records + "/started.$$\n"
                                    "while [ ! -e " + records + "/release ] && [ -d " + records + " ]; do sleep 0.05; done\n"
                                    ": > " + records + "/ended.$$\n");
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    dir.write("data/applications/record-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Record\nExec=" + recorder +
                  " %u\nMimeType=x-scheme-handler/https;\n");
    dir.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=record-browser.desktop\n");
  }

  void release_browsers() { std::ofstream(records + "/release").close(); }

  // Lets every browser started go, and waits until each has ended.
  void TearDown() override {
    if (records.empty()) return;
    release_browsers();
    EXPECT_TRUE(session.spin_until([&] {
      return files_starting(records, "ended.").size() == files_starting(records, "started.").size();
    }));
  }

  json open_site() {
    return session.eval("pdf-0", "try { return { value: await __SHELL__.invoke('open_site') }; }\n"
                                 "catch (error) { return { error: String(error) }; }");
  }

  std::string records;
};

TEST_F(SiteLink, OneClickStartsTheBrowserOnceWithTheAddress) {
  install_recorder();
  click("#about-btn");
  ASSERT_TRUE(is_open());
  const int before = calls();
  click("#site-link");
  // Answered, the click's one call has started what it starts.
  EXPECT_EQ(answered_calls_since(before), json::array({"open_site"}));
  std::vector<std::string> started;
  ASSERT_TRUE(session.spin_until([&] { return !(started = files_starting(records, "started.")).empty(); }, 10s));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(support::read_bytes(started[0]), "1\nhttps://vellix.app\n");
  EXPECT_TRUE(is_open());

  // The command answers at once, while the browser is still running: no
  // browser ends before the test lets it.
  EXPECT_EQ(open_site(), json({{"value", nullptr}}));
  EXPECT_TRUE(files_starting(records, "ended.").empty());
}

TEST_F(SiteLink, AHundredCallsLeaveNoZombieAndNoDescriptor) {
  install_recorder();
  release_browsers();
  // The first calls open what the desktop's launching keeps open for good.
  for (int i = 0; i < 10; ++i) open_site();
  ASSERT_TRUE(session.spin_until([&] { return files_starting(records, "ended.").size() == 10; }, 30s));
  ASSERT_TRUE(session.spin_until([&] { return zombie_children() == 0; }));
  const int descriptors = spawn_descriptors();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(open_site(), json({{"value", nullptr}})) << i;
  EXPECT_TRUE(session.spin_until([&] { return files_starting(records, "ended.").size() == 110; }, 30s));
  // Every browser has written its last line; once each is reaped, what was
  // opened to start it is closed too.
  session.spin_until([&] { return zombie_children() == 0 && spawn_descriptors() == descriptors; });
  EXPECT_EQ(zombie_children(), 0);
  EXPECT_EQ(spawn_descriptors(), descriptors);
}

TEST_F(SiteLink, WithoutABrowserTheCallFailsInTurkishAndThePageShowsNothing) {
  const json got = open_site();
  ASSERT_TRUE(got.contains("error")) << got;
  EXPECT_TRUE(got["error"].get<std::string>().starts_with("Bağlantı açılamadı: ")) << got;
  click("#about-btn");
  ASSERT_TRUE(is_open());
  const int before = calls();
  click("#site-link");
  // Answered, the click's call has failed, and the page has dealt with it.
  EXPECT_EQ(answered_calls_since(before), json::array({"open_site"}));
  EXPECT_EQ(session.eval("pdf-0", "return getComputedStyle(document.getElementById('error')).display;"), "none");
  EXPECT_TRUE(is_open());
}

}  // namespace
