// A window of a running instance that shows a document, given another by the
// user, timed from the user's act until the window shows the new document's
// page 1.
//   gestures <runs> <program> <drag source>
// Prints one line a figure, "<figure> <median> <min> <max>" over the runs:
//   drop       ms from the release of a PDF dragged onto the window, over
//              which it rested for kHover first, as a hand does
//   dialog     ms from Return in the open dialog (Ctrl+O), the path typed
//   reload     ms from the shown file's replacement by another PDF (a rename
//              over it, as editors save), the program's quiet wait included
// The documents alternate between two that a screenshot tells apart: the
// sample's page 1 and a one-page sample whose block is green.
// Run it on a private display (tests/support/run-in-session.sh).

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_input.hpp"
#include "figures.hpp"
#include "launch_watch.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using bench::Clock;
using bench::ms_since;
using bench::poll_until;
using namespace std::chrono_literals;

struct Look {
  const char* options;  // the sample tool's
  support::Pixel colour;
};
constexpr Look kLooks[] = {{"", support::kSampleColour}, {"--green-last", support::kSampleLastColour}};

// How long a hand rests over the window before it lets go.
constexpr auto kHover = 500ms;

const Look& look_of(int number) {
  return kLooks[number % 2];
}

std::string make_document(const support::TempDir& dir, const std::string& name, int number) {
  const std::string options = look_of(number).options;
  return options.empty() ? support::make_sample_pdf(dir, name) : support::make_sample_pdf(dir, name, {options});
}

bool shows(support::Display& display, const support::WindowInfo& window, support::Pixel colour) {
  return display.capture(window).count(colour) > 20000;
}

// The instance's window titled for `name`, once it shows `colour`; the time
// from `start` until then.
std::optional<double> until_shown(support::Display& display, const std::string& name, support::Pixel colour,
                                  Clock::time_point start) {
  std::optional<double> drawn;
  poll_until([&] {
    const double before_capture = ms_since(start);
    for (const auto& window : display.windows_titled(name + " — Vellix")) {
      if (shows(display, window, colour)) drawn = before_capture;
    }
    return drawn.has_value();
  }, 60s);
  return drawn;
}

std::string id(const support::WindowInfo& window) {
  return std::to_string(window.id);
}

support::Process start(const std::string& program, const std::string& pdf) {
  return support::Process({{program, pdf}, {}, {}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gestures <runs> <program> <drag source>\n");
    return 2;
  }
  const int runs = std::stoi(argv[1]);
  const std::string program = argv[2];
  const std::string drag_source = argv[3];
  support::Display display;
  support::TempDir dir;
  std::vector<double> dropped, chosen, reloaded;

  support::Process instance = start(program, make_document(dir, "shown.pdf", 0));
  const auto failed = [&](const std::string& what) {
    std::fprintf(stderr, "%s\n%s", what.c_str(), instance.standard_error().c_str());
    return 1;
  };
  std::optional<support::WindowInfo> window = support::await_window_titled(display, "shown.pdf — Vellix");
  if (!window || !until_shown(display, "shown.pdf", look_of(0).colour, Clock::now())) {
    return failed("the instance did not show its document");
  }
  // Every gesture finds the window at rest, showing the other look.
  int number = 1;
  const auto settle = [] { std::this_thread::sleep_for(1s); };

  for (int run = 0; run < runs; ++run, ++number) {
    settle();
    const std::string name = "drop-" + std::to_string(number) + ".pdf";
    const std::string pdf = make_document(dir, name, number);
    Clock::time_point released = Clock::now();
    support::drag_files_onto(display, drag_source, *window, {pdf}, [&] {
      std::this_thread::sleep_for(kHover);
      released = Clock::now();
    });
    const auto drawn = until_shown(display, name, look_of(number).colour, released);
    if (!drawn) return failed("drop run " + std::to_string(run) + ": page 1 not shown");
    dropped.push_back(*drawn);
    window = display.windows_titled(name + " — Vellix").front();
  }

  for (int run = 0; run < runs; ++run, ++number) {
    settle();
    const std::string name = "chosen-" + std::to_string(number) + ".pdf";
    const std::string pdf = make_document(dir, name, number);
    const auto before = display.all_windows();
    support::xdotool({"windowfocus", "--sync", id(*window), "key", "--clearmodifiers", "ctrl+o"});
    const auto dialog = support::await_untitled_window_of(display, instance.pid(), before);
    if (!dialog) return failed("dialog run " + std::to_string(run) + ": no dialog");
    // Typing a path opens the dialog's location field; Return takes the file.
    support::xdotool({"windowfocus", "--sync", id(*dialog), "type", "--delay", "20", pdf});
    std::this_thread::sleep_for(500ms);
    const auto pressed = Clock::now();
    support::xdotool({"key", "Return"});
    const auto drawn = until_shown(display, name, look_of(number).colour, pressed);
    if (!drawn) return failed("dialog run " + std::to_string(run) + ": page 1 not shown");
    chosen.push_back(*drawn);
    window = display.windows_titled(name + " — Vellix").front();
  }

  const std::string shown_name = window->title.substr(0, window->title.find(" — Vellix"));
  const std::string shown = dir.path() + "/" + shown_name;
  for (int run = 0; run < runs; ++run, ++number) {
    settle();
    const std::string next = make_document(dir, "next-" + std::to_string(number) + ".pdf", number);
    const auto replaced = Clock::now();
    std::filesystem::rename(next, shown);
    const auto drawn = until_shown(display, shown_name, look_of(number).colour, replaced);
    if (!drawn) return failed("reload run " + std::to_string(run) + ": page 1 not shown");
    reloaded.push_back(*drawn);
  }
  bench::end_instance(display, instance);

  bench::print_figure("drop", dropped);
  bench::print_figure("dialog", chosen);
  bench::print_figure("reload", reloaded);
  return 0;
}
