// The about overlay in the real engine, driven by real clicks and keys through
// the X server, and the site link's command with a desktop of the test's own.
#include <dirent.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// GIO reads the desktop's folders once, on first use: this must come before
// the shell starts. The system folder has the machine's settings schemas,
// types and icons, but none of its applications, so no handler of its own.
void use_desktop_folders(const support::TempDir& dir) {
  std::filesystem::create_directories(dir.path() + "/system");
  for (const char* shared : {"glib-2.0", "mime", "icons"}) {
    std::filesystem::create_directory_symlink(std::string("/usr/share/") + shared,
                                              dir.path() + "/system/" + shared);
  }
  std::filesystem::create_directories(dir.path() + "/data/applications");
  std::filesystem::create_directories(dir.path() + "/config");
  setenv("XDG_DATA_DIRS", (dir.path() + "/system").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir.path() + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
}

class AboutOverlay : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(support::open_empty_document_windows(session, 1));
    support::Display display;
    const auto windows = display.windows_titled("Vellix");
    ASSERT_EQ(windows.size(), 1u);
    window_ = windows[0];
    session.spin_for(300ms);
  }

  bool is_open() {
    return session.eval("pdf-0", "return document.getElementById('about-overlay').classList.contains('show');")
        .get<bool>();
  }

  // Runs xdotool and lets the page take what it sent.
  void xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    support::Process tool({arguments, {}, {}});
    EXPECT_TRUE(session.spin_until([&] { return !tool.running(); }));
    session.spin_for(300ms);
  }

  void press(const std::string& key) {
    xdotool({"windowfocus", "--sync", std::to_string(window_.id), "key", "--clearmodifiers", key});
  }

  // A click of the mouse at the middle of what `selector` names.
  void click(const std::string& selector) {
    const json rect = session.eval(
        "pdf-0", "const r = document.querySelector(" + json(selector).dump() +
                     ").getBoundingClientRect(); return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];");
    click_at(rect[0].get<int>(), rect[1].get<int>());
  }

  void click_at(int x, int y) {
    xdotool({"mousemove", "--sync", std::to_string(window_.x + x), std::to_string(window_.y + y), "click", "1"});
  }

  support::TempDir dir;
  // Before the shell starts: see use_desktop_folders.
  int folders_ = (use_desktop_folders(dir), 0);
  support::WebSession session{{{}, {}, {}, host::dispatch_command}};
  support::WindowInfo window_;
};

TEST_F(AboutOverlay, OpensAndClosesAsTheUserAsks) {
  const struct {
    const char* step;
    std::function<void(AboutOverlay&)> act;
    bool open;
  } steps[] = {
      {"Escape while closed", [](AboutOverlay& t) { t.press("Escape"); }, false},
      {"the about button", [](AboutOverlay& t) { t.click("#about-btn"); }, true},
      {"a click on the heading", [](AboutOverlay& t) { t.click("#about-card h1"); }, true},
      {"a click on the card's text", [](AboutOverlay& t) { t.click("#about-card p"); }, true},
      {"a click on the site link", [](AboutOverlay& t) { t.click("#site-link"); }, true},
      {"the close button", [](AboutOverlay& t) { t.click("#about-close"); }, false},
      {"F1", [](AboutOverlay& t) { t.press("F1"); }, true},
      {"F1 again", [](AboutOverlay& t) { t.press("F1"); }, false},
      {"F1 with Shift", [](AboutOverlay& t) { t.press("shift+F1"); }, true},
      {"Escape", [](AboutOverlay& t) { t.press("Escape"); }, false},
      {"the about button again", [](AboutOverlay& t) { t.click("#about-btn"); }, true},
      {"the dimmed layer", [](AboutOverlay& t) { t.click_at(40, 40); }, false},
      {"F1 once more", [](AboutOverlay& t) { t.press("F1"); }, true},
      // The layer lies over the about button: the click lands on the layer.
      {"where the about button lies", [](AboutOverlay& t) { t.click_at(1150 - 27, 820 - 27); }, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act(*this);
    // A busy machine takes its time over a click; what changes, changes soon.
    session.spin_until([&] { return is_open() == s.open; }, 10s);
    EXPECT_EQ(is_open(), s.open);
  }
  // The site link found no browser here; the page shows nothing of it.
  EXPECT_EQ(session.eval("pdf-0", "return getComputedStyle(document.getElementById('error')).display;"), "none");
}

TEST_F(AboutOverlay, StaysOpenOverALoadAndWhileTheDialogIsAskedFor) {
  const std::string pdf = support::make_sample_pdf(dir, "a.pdf");
  press("F1");
  ASSERT_TRUE(session.spin_until([&] { return is_open(); }, 10s));
  session.eval("pdf-0", "await loadPdf(" + json(pdf).dump() + "); return null;");
  EXPECT_TRUE(is_open());
  EXPECT_EQ(session.eval("pdf-0", "return getComputedStyle(document.getElementById('viewer-box')).display;"), "block");

  press("ctrl+o");
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWindow* dialog = nullptr;
  EXPECT_TRUE(session.spin_until([&] {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
      if (GTK_IS_FILE_CHOOSER(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
        dialog = GTK_WINDOW(item->data);
      }
    }
    g_list_free(toplevels);
    return dialog != nullptr;
  }));
  EXPECT_TRUE(is_open());
  if (dialog != nullptr) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  G_GNUC_END_IGNORE_DEPRECATIONS
  session.spin_for(300ms);
  EXPECT_TRUE(is_open());
}

// The files a recording stand-in for the browser left in `folder`.
std::vector<std::string> files_starting(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The descriptors that starting a process could leave behind: pipes, process
// descriptors and sockets. (The engine opens files of its own now and then,
// such as those it watches memory by.)
int spawn_descriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error);
    if (target.starts_with("pipe:") || target == "anon_inode:[pidfd]" || target.starts_with("socket:")) ++count;
  }
  return count;
}

int zombie_children() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = read_text(entry.path().string() + "/stat");
    const std::size_t end = stat.rfind(')');
    if (end == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(stat.c_str() + end + 1, " %c %d", &state, &parent) == 2 && parent == getpid() && state == 'Z') {
      ++count;
    }
  }
  return count;
}

class SiteLink : public AboutOverlay {
 protected:
  // Makes a recording program the desktop's default https handler.
  void install_recorder() {
    records = dir.path() + "/records";
    std::filesystem::create_directories(records);
    const std::string recorder = dir.write("record-browser", "#!/bin/sh\n"
                                                             "printf '%s\\n' \"$#\" \"$@\" > " + records + "/started.$$\n"
                                                             "sleep 2\n"
                                                             ": > " + records + "/ended.$$\n");
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    dir.write("data/applications/record-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Record\nExec=" + recorder +
                  " %u\nMimeType=x-scheme-handler/https;\n");
    dir.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=record-browser.desktop\n");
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
  ASSERT_TRUE(session.spin_until([&] { return is_open(); }, 10s));
  click("#site-link");
  std::vector<std::string> started;
  ASSERT_TRUE(session.spin_until([&] { return !(started = files_starting(records, "started.")).empty(); }, 10s));
  session.spin_for(500ms);
  started = files_starting(records, "started.");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(read_text(started[0]), "1\nhttps://vellix.app\n");
  EXPECT_TRUE(is_open());

  // The command answers at once, while the browser is still running.
  EXPECT_EQ(open_site(), json({{"value", nullptr}}));
  EXPECT_TRUE(files_starting(records, "ended.").size() < 2u);
}

TEST_F(SiteLink, AHundredCallsLeaveNoZombieAndNoDescriptor) {
  install_recorder();
  for (int i = 0; i < 10; ++i) open_site();
  session.spin_for(3s);
  const int descriptors = spawn_descriptors();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(open_site(), json({{"value", nullptr}})) << i;
  EXPECT_TRUE(session.spin_until([&] { return files_starting(records, "ended.").size() == 110; }, 30s));
  session.spin_for(500ms);
  EXPECT_EQ(zombie_children(), 0);
  EXPECT_EQ(spawn_descriptors(), descriptors);
}

TEST_F(SiteLink, WithoutABrowserTheCallFailsInTurkishAndThePageShowsNothing) {
  const json got = open_site();
  ASSERT_TRUE(got.contains("error")) << got;
  EXPECT_TRUE(got["error"].get<std::string>().starts_with("Bağlantı açılamadı: ")) << got;
  click("#about-btn");
  ASSERT_TRUE(session.spin_until([&] { return is_open(); }, 10s));
  click("#site-link");
  EXPECT_EQ(session.eval("pdf-0", "return getComputedStyle(document.getElementById('error')).display;"), "none");
  EXPECT_TRUE(is_open());
}

}  // namespace
