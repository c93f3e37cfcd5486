// Times a later launch handed over to a running instance: until the later
// process has ended, and until the instance shows its window and document;
// beside it, a launch that starts a fresh instance, until its window shows.
//   second_launch <runs>
// Run it on a private display (tests/support/run-in-session.sh).

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::size_t program_windows(support::Display& display) {
  std::size_t count = 0;
  for (const auto& window : display.windows()) {
    if (window.title == "Vellix" || window.title.ends_with(" — Vellix")) ++count;
  }
  return count;
}

// Polls finely: the figures are tens of milliseconds.
template <class Condition>
bool poll_until(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(30)) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// CPU time of the reaped children so far: on a busy machine it tells more
// about the later process than the wall clock does.
double children_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

support::Process launch(const std::string& pdf) {
  return support::Process({{support::vellix_binary(), pdf}, {}, {}});
}

struct Timing {
  double window = -1;    // a window of the program is mapped
  double document = -1;  // it is titled with the document
  double ended = -1;     // the launched process has ended
};

// Starts `pdf` and watches until the window for it is titled with its name;
// `windows_before` are the program's windows already open.
std::optional<Timing> watch(support::Display& display, support::Process& process, const std::string& name,
                            std::size_t windows_before, Clock::time_point start, bool wait_for_end) {
  Timing timing;
  const std::string title = name + " — Vellix";
  const bool done = poll_until([&] {
    if (wait_for_end && timing.ended < 0 && !process.running()) timing.ended = ms_since(start);
    if (timing.window < 0 && program_windows(display) > windows_before) timing.window = ms_since(start);
    if (timing.document < 0 && !display.windows_titled(title).empty()) timing.document = ms_since(start);
    return timing.window >= 0 && timing.document >= 0 && (!wait_for_end || timing.ended >= 0);
  });
  if (!done) return std::nullopt;
  return timing;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::stoi(argv[1]) : 7;
  support::TempDir dir;
  support::Display display;
  std::vector<double> fresh_window, fresh_document, later_ended, later_cpu, later_window, later_document;

  for (int run = 0; run < runs; ++run) {
    const std::string name = "fresh-" + std::to_string(run) + ".pdf";
    const std::string pdf = support::make_sample_pdf(dir, name);
    const auto start = Clock::now();
    support::Process first = launch(pdf);
    auto timing = watch(display, first, name, 0, start, false);
    if (!timing) {
      std::fprintf(stderr, "fresh run %d: no window\n%s", run, first.standard_error().c_str());
      return 1;
    }
    fresh_window.push_back(timing->window);
    fresh_document.push_back(timing->document);
    first.signal(SIGKILL);
    (void)first.wait_for_exit(std::chrono::seconds(10));
    poll_until([&] { return program_windows(display) == 0; });
  }

  support::Process instance = launch(support::make_sample_pdf(dir, "instance.pdf"));
  if (!poll_until([&] { return !display.windows_titled("instance.pdf — Vellix").empty(); })) {
    std::fprintf(stderr, "the instance did not start\n%s", instance.standard_error().c_str());
    return 1;
  }
  for (int run = 0; run < runs; ++run) {
    const std::string name = "later-" + std::to_string(run) + ".pdf";
    const std::string pdf = support::make_sample_pdf(dir, name);
    // Each run finds the instance at rest, as a user's next launch does.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::size_t before = program_windows(display);
    const double cpu_before = children_cpu_ms();
    const auto start = Clock::now();
    support::Process later = launch(pdf);
    auto timing = watch(display, later, name, before, start, true);
    if (!timing) {
      std::fprintf(stderr, "later run %d: no window\n%s", run, later.standard_error().c_str());
      return 1;
    }
    later_ended.push_back(timing->ended);
    later_cpu.push_back(children_cpu_ms() - cpu_before);
    later_window.push_back(timing->window);
    later_document.push_back(timing->document);
    // Closed again, so that every run meets an instance with one window,
    // as a fresh launch does.
    for (const auto& window : display.windows_titled(name + " — Vellix")) display.request_close(window);
    poll_until([&] { return program_windows(display) == before; });
  }

  std::printf("median of %d runs, in ms      window  document  process ended  process CPU\n", runs);
  std::printf("launch of a fresh instance  %8.0f  %8.0f  %13s  %11s\n", median(fresh_window), median(fresh_document),
              "-", "-");
  std::printf("later launch, handed over   %8.0f  %8.0f  %13.0f  %11.0f\n", median(later_window),
              median(later_document), median(later_ended), median(later_cpu));
  return 0;
}
