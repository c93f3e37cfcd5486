// Times a viewer from launch until its window shows the block of page 1 of a
// sample PDF, and weighs the memory of all its processes a few seconds later.
//   first_page [--stages | --last-page] <runs> <title part> <program> [arguments...]
// Prints one line a figure, "<figure> <median> <min> <max>" over the runs:
//   page-1     ms from exec until a screenshot of the window shows the block
//   pss        MiB of proportional resident memory of the viewer's process group
//   last-page  with --last-page, ms from a press of End in the viewer, once
//              page 1 is weighed, until the last page's block shows (a
//              sample made with --green-last)
// With --stages the viewer is a build that writes "stage <name> <ms>" lines
// (VELLIX_STAGE_TIMES), in ms since the kernel started it; each stage is
// printed as "stage:<name>", and the screenshot's sight of page 1 as
// "stage:first-paint", on the same clock.
// Run it on a private display (tests/support/run-in-session.sh).

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "figures.hpp"
#include "paths.hpp"
#include "proc.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double boot_clock_ms() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// When the kernel started `pid`, on the boot-time clock: the base of the
// stage times that the viewer writes.
double start_ms(pid_t pid) {
  const auto stat = support::read_proc_stat(pid);
  const double ticks = stat ? static_cast<double>(stat->start_ticks) : 0;
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

// Clicks into the middle of the viewer and presses End there; gives the time
// until the last page's block shows, or none.
std::optional<double> jump_to_last_page(support::Display& display, const support::WindowInfo& window) {
  support::Process keys({{"/usr/bin/xdotool", "mousemove", std::to_string(window.x + window.width / 2),
                          std::to_string(window.y + window.height / 2), "click", "1", "sleep", "0.3", "key", "End"},
                         {},
                         {}});
  if (keys.wait_for_exit(std::chrono::seconds(10)) != 0) return std::nullopt;
  const auto pressed = Clock::now();
  const bool shown = support::wait_until(
      [&] { return display.capture(window).count(support::kSampleLastColour) > 20000; }, std::chrono::minutes(2));
  if (!shown) return std::nullopt;
  return std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
}

int main(int argc, char** argv) {
  const std::string option = argc > 1 ? argv[1] : "";
  const bool stages = option == "--stages";
  const bool last_page = option == "--last-page";
  if (argc < 4 + (stages || last_page ? 1 : 0)) {
    std::fprintf(stderr, "usage: first_page [--stages | --last-page] <runs> <title part> <program> [arguments...]\n");
    return 2;
  }
  char** args = argv + (stages || last_page ? 2 : 1);
  const int runs = std::stoi(args[0]);
  const std::string title_part = args[1];
  const std::vector<std::string> command(args + 2, argv + argc);
  support::Display display;
  std::vector<double> drawn_ms;
  std::vector<double> pss_mib;
  std::vector<double> last_page_ms;
  std::map<std::string, std::vector<double>> stage_ms;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    support::Process viewer({command, {}, {}});
    const double started = start_ms(viewer.pid());
    std::optional<support::WindowInfo> window;
    Clock::time_point seen;
    double seen_boot = 0;
    const auto deadline = start + std::chrono::minutes(2);
    while (true) {
      if (Clock::now() > deadline || !viewer.running()) {
        std::fprintf(stderr, "run %d: page 1 was not drawn\n%s", run, viewer.standard_error().c_str());
        return 1;
      }
      if (!window) {
        for (const auto& candidate : display.windows()) {
          if (candidate.title.find(title_part) != std::string::npos) window = candidate;
        }
      }
      // The time before the screenshot is asked for: the page was drawn
      // between the one before and this one.
      seen = Clock::now();
      seen_boot = boot_clock_ms();
      if (window && bench::page_drawn(display, *window)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    drawn_ms.push_back(std::chrono::duration<double, std::milli>(seen - start).count());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    pss_mib.push_back(bench::group_pss_mib(viewer.pid()));
    if (last_page) {
      const std::optional<double> jumped = jump_to_last_page(display, *window);
      if (!jumped) {
        std::fprintf(stderr, "run %d: the last page was not drawn\n%s", run, viewer.standard_error().c_str());
        return 1;
      }
      last_page_ms.push_back(*jumped);
    }
    if (stages) {
      std::istringstream lines(viewer.standard_error());
      for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tag, name;
        double ms = 0;
        if (words >> tag >> name >> ms && tag == "stage") stage_ms[name].push_back(ms);
      }
      stage_ms["first-paint"].push_back(seen_boot - started);
    }
  }
  bench::print_figure("page-1", drawn_ms);
  bench::print_figure("pss", pss_mib);
  if (last_page) bench::print_figure("last-page", last_page_ms);
  for (const auto& [name, values] : stage_ms) {
    if (values.size() != static_cast<std::size_t>(runs)) {
      std::fprintf(stderr, "stage %s was reached in %zu of %d runs\n", name.c_str(), values.size(), runs);
      return 1;
    }
    bench::print_figure("stage:" + name, values);
  }
  return 0;
}
