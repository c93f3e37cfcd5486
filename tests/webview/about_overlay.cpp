/*
 * Drives one document window with real X input and reads back from the page what it took. SetUp
 * opens the window, keeps its place on the screen and puts the recorder into the page. Keys and
 * clicks then all end in xdotool(), which notes how many events are recorded, runs the tool and
 * waits for the expected event among the newer ones. The page's `seen` object is the shared state:
 * the recorder must be in place before the first input, and a reload of the page would lose it.
 */
#include "about_overlay.hpp"

#include <cstdlib>
#include <filesystem>

#include "process.hpp"

namespace support {
namespace {

using nlohmann::json;

// Listens, after the page's own listeners, for what the page takes: each
// key pressed, click and first move of the mouse, in turn, and each call it
// makes through the shell and each answer it gets.
constexpr const char* kRecorder = R"(
  window.seen = { events: [], calls: [], answered: [] };
  for (const type of ['keydown', 'click', 'mousemove']) {
    addEventListener(type, (event) => {
      if (type !== 'mousemove' || seen.events.at(-1) !== 'mousemove') {
        seen.events.push(type === 'keydown' ? event.key : type);
      }
    });
  }
  document.addEventListener('__shell:call', (event) => {
    const newline = event.detail.indexOf('\n');
    seen.calls.push({ id: Number(event.detail.slice(0, newline)), command: JSON.parse(event.detail.slice(newline + 1)).command });
  });
  document.addEventListener('__shell:reply', (event) => seen.answered.push(JSON.parse(event.detail).id));
  return null;)";

}  // namespace

void use_desktop_folders(const TempDir& dir) {
  std::filesystem::create_directories(dir.path() + "/system");
  // A second call on the same folder throws, since the links exist by then.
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

void AboutOverlay::SetUp() {
  ASSERT_TRUE(open_empty_document_windows(session, 1));
  Display display;
  const auto windows = display.windows_titled("Vellix");
  ASSERT_EQ(windows.size(), 1u);
  // Clicks add page coordinates to this position, read once here, so the window must stay where it
  // is.
  window_ = windows[0];
  session.eval("pdf-0", kRecorder);
  // The page takes input from the X server once it has seen the pointer
  // come in.
  xdotool({"mousemove", "--sync", std::to_string(window_.x + 30), std::to_string(window_.y + 30)}, "mousemove");
}

bool AboutOverlay::is_open() {
  return session.eval("pdf-0", "return document.getElementById('about-overlay').classList.contains('show');")
      .get<bool>();
}

void AboutOverlay::xdotool(std::vector<std::string> arguments, const std::string& event) {
  // Counted before the tool runs, so an older event of the same name cannot end the wait: with 3
  // events recorded, only those from index 3 on count. Moves in a row are recorded once, so
  // waiting for "mousemove" needs some other event, or none, to be the last recorded.
  const int before = session.eval("pdf-0", "return seen.events.length;").get<int>();
  arguments.insert(arguments.begin(), "/usr/bin/xdotool");
  Process tool({arguments, {}, {}});
  EXPECT_TRUE(session.spin_until([&] { return !tool.running(); }));
  EXPECT_TRUE(session.wait_for("pdf-0", "seen.events.slice(" + std::to_string(before) + ").includes(" +
                                            json(event).dump() + ")"))
      << "the page never took " << event;
}

void AboutOverlay::press(const std::string& key) {
  // The page reports the key without its modifiers: "shift+F1" waits for "F1". Without a '+',
  // rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  xdotool({"windowfocus", "--sync", std::to_string(window_.id), "key", "--clearmodifiers", key},
          key.substr(key.rfind('+') + 1));
}

void AboutOverlay::click(const std::string& selector) {
  // The middle is measured at the time of the click, so it follows the current layout; the
  // selector must match an element, or the script throws.
  const json rect = session.eval(
      "pdf-0", "const r = document.querySelector(" + json(selector).dump() +
                   ").getBoundingClientRect(); return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];");
  click_at(rect[0].get<int>(), rect[1].get<int>());
}

void AboutOverlay::click_at(int x, int y) {
  xdotool({"mousemove", "--sync", std::to_string(window_.x + x), std::to_string(window_.y + y), "click", "1"},
          "click");
}

int AboutOverlay::calls() { return session.eval("pdf-0", "return seen.calls.length;").get<int>(); }

json AboutOverlay::answered_calls_since(int before) {
  const std::string since = "seen.calls.slice(" + std::to_string(before) + ")";
  // Answers are matched by id, so their order does not matter. With no new call the condition
  // holds at once and the result is an empty array.
  EXPECT_TRUE(session.wait_for("pdf-0", since + ".every((call) => seen.answered.includes(call.id))"));
  return session.eval("pdf-0", "return " + since + ".map((call) => call.command);");
}

}  // namespace support
