// A running instance: launches that start one, later launches handed over to
// it, and its memory as later launches open more windows.
//   second_launch <runs> [<file.pdf>]
// Every launch opens a copy of the file, named for the launch, or of the
// sample PDF; the instance that later launches are timed into shows a blank
// page. Prints one line a figure, "<figure> <median> <min> <max>" over
// the runs, times in ms from exec and memory in MiB:
//   fresh-window, fresh-document   a launch that starts a fresh instance: a
//                                  window of the program is mapped, and it is
//                                  titled with the document
//   later-ended, later-cpu         a later launch: its process has ended, and
//                                  the CPU time it took
//   later-window, later-document,  the running instance maps the later
//   later-drawn                    launch's window, titles it, and shows page 1
//   pss-1-window, pss-5-windows,   the instance's process group, a few
//   pss-10-windows                 seconds after its last window shows page 1
//   fresh-one-window-pss,          a fresh instance with its one window: the
//   fresh-one-window-drawn         PSS of it and every process it started,
//                                  weighed once they are idle, and a later
//                                  launch's page 1 beside it
//   after-100-pss,                 the same instance once 100 windows more
//   after-100-drawn                have come and gone, in rounds of 10
//   window-ahead-own               what the window kept made ahead of later
//                                  launches costs of its own: anonymous and
//                                  shared memory of a fresh instance with one
//                                  window, idle, less the same without it
// Run it on a private display (tests/support/run-in-session.sh).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "figures.hpp"
#include "launch_watch.hpp"
#include "pdf_fixtures.hpp"
#include "process_tree.hpp"
#include "trace.hpp"
#include "x11.hpp"

using bench::children_cpu_ms;
using bench::Clock;
using bench::Documents;
using bench::end_instance;
using bench::launch;
using bench::poll_until;
using bench::program_windows;
using bench::watch;

namespace {

// The instance's own window, beneath the later launches' windows, shows a
// blank page rather than their colour, so that a window that maps before it
// has drawn cannot pass for their page 1 by what lies beneath it.
std::string beneath(const support::TempDir& dir, const std::string& name) {
  return dir.write(name, support::pdf_of({
                             "<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                         }));
}

bool blank_page_shown(support::Display& display, const std::string& name) {
  constexpr support::Pixel kWhite{255, 255, 255};
  return poll_until([&] {
    const auto titled = display.windows_titled(name + " — Vellix");
    return !titled.empty() && display.capture(titled.front()).count(kWhite) > 100000;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: second_launch <runs> [<file.pdf>]\n");
    return 2;
  }
  const int runs = std::stoi(argv[1]);
  const Documents documents(argc > 2 ? argv[2] : nullptr);
  const support::TempDir blank;
  support::Display display;
  std::vector<double> fresh_window, fresh_document, later_ended, later_cpu, later_window, later_document,
      later_drawn;

  for (int run = 0; run < runs; ++run) {
    const std::string name = "fresh-" + std::to_string(run) + ".pdf";
    const std::string pdf = documents.make(name);
    const auto start = Clock::now();
    support::Process first = launch(pdf);
    auto timing = watch(display, first, name, 0, start, false);
    if (!timing) {
      std::fprintf(stderr, "fresh run %d: page 1 not shown\n%s", run, first.standard_error().c_str());
      return 1;
    }
    fresh_window.push_back(timing->window);
    fresh_document.push_back(timing->document);
    end_instance(display, first);
  }

  {
    support::Process instance = launch(beneath(blank, "instance.pdf"));
    if (!blank_page_shown(display, "instance.pdf")) {
      std::fprintf(stderr, "the instance did not start\n%s", instance.standard_error().c_str());
      return 1;
    }
    for (int run = 0; run < runs; ++run) {
      const std::string name = "later-" + std::to_string(run) + ".pdf";
      const std::string pdf = documents.make(name);
      // Each run finds the instance at rest, as a user's next launch does:
      // it has made the window it keeps ahead a second after the last opened.
      std::this_thread::sleep_for(std::chrono::seconds(3));
      const std::size_t before = program_windows(display);
      const double cpu_before = children_cpu_ms();
      const auto start = Clock::now();
      support::Process later = launch(pdf);
      auto timing = watch(display, later, name, before, start, true);
      if (!timing) {
        std::fprintf(stderr, "later run %d: page 1 not shown\n%s", run, later.standard_error().c_str());
        return 1;
      }
      later_ended.push_back(timing->ended);
      later_cpu.push_back(children_cpu_ms() - cpu_before);
      later_window.push_back(timing->window);
      later_document.push_back(timing->document);
      later_drawn.push_back(timing->drawn);
      // Closed again, so that every run meets an instance with one window,
      // as a fresh launch does.
      for (const auto& window : display.windows_titled(name + " — Vellix")) display.request_close(window);
      poll_until([&] { return program_windows(display) == before; });
    }
    end_instance(display, instance);
  }

  // A fresh instance each run, grown by later launches one window at a time.
  const std::vector<std::size_t> weighed_at = {1, 5, 10};
  std::vector<std::vector<double>> pss(weighed_at.size());
  for (int run = 0; run < runs; ++run) {
    std::optional<support::Process> instance;
    for (std::size_t open = 0; open < weighed_at.back(); ++open) {
      const std::string name = "window-" + std::to_string(open) + ".pdf";
      const std::string pdf = documents.make(name);
      bool shown = false;
      if (!instance) {
        instance.emplace(launch(pdf));
        shown = watch(display, *instance, name, 0, Clock::now(), false).has_value();
      } else {
        support::Process later = launch(pdf);
        shown = watch(display, later, name, open, Clock::now(), true).has_value();
      }
      if (!shown) {
        std::fprintf(stderr, "window %zu of run %d: page 1 not shown\n%s", open + 1, run,
                     instance->standard_error().c_str());
        return 1;
      }
      for (std::size_t at = 0; at < weighed_at.size(); ++at) {
        if (weighed_at[at] != open + 1) continue;
        std::this_thread::sleep_for(std::chrono::seconds(3));
        pss[at].push_back(bench::group_pss_mib(instance->pid()));
      }
    }
    end_instance(display, *instance);
  }

  // One window beside a fresh instance, and again once 100 windows have come
  // and gone; each later launch's window is closed again before the weighing.
  std::vector<double> fresh_pss, fresh_drawn, after_pss, after_drawn;
  const int churn_runs = std::min(runs, 3);
  for (int run = 0; run < churn_runs; ++run) {
    support::Process instance = launch(beneath(blank, "churn.pdf"));
    if (!blank_page_shown(display, "churn.pdf")) {
      std::fprintf(stderr, "the instance did not start\n%s", instance.standard_error().c_str());
      return 1;
    }
    int opened = 0;
    // Opens `count` windows, each until it shows page 1, and closes them
    // again; gives the time of the first one's page 1, or none.
    auto come_and_go = [&](int count) -> std::optional<double> {
      std::optional<double> first_drawn;
      for (int i = 0; i < count; ++i) {
        const std::string name = "churn-" + std::to_string(opened++) + ".pdf";
        const std::string pdf = documents.make(name);
        const auto start = Clock::now();
        support::Process later = launch(pdf);
        const auto timing = watch(display, later, name, 1 + static_cast<std::size_t>(i), start, true);
        if (!timing) {
          std::fprintf(stderr, "churn: %s did not show page 1\n", name.c_str());
          return std::nullopt;
        }
        if (!first_drawn) first_drawn = timing->drawn;
      }
      for (const auto& window : display.windows()) {
        if (window.title != "churn.pdf — Vellix") display.request_close(window);
      }
      if (!poll_until([&] { return program_windows(display) == 1; })) {
        std::fprintf(stderr, "churn: the windows did not close\n");
        return std::nullopt;
      }
      return first_drawn;
    };
    auto weigh = [&]() -> std::optional<double> {
      const auto tree = support::weigh_tree_once_idle(instance.pid());
      if (!tree) {
        std::fprintf(stderr, "churn: the instance was not idle\n");
        return std::nullopt;
      }
      return static_cast<double>(support::total_pss_kib(*tree)) / 1024.0;
    };
    // As a user's next launch does, each timed one finds the instance at rest.
    const auto at_rest = weigh();
    const auto first_drawn = come_and_go(1);
    const auto fresh = weigh();
    std::optional<double> after;
    for (int round = 0; round < 10 && first_drawn && fresh; ++round) {
      if (!come_and_go(10)) break;
      if (round == 9) after = weigh();
    }
    const auto after_drawn_once = after ? come_and_go(1) : std::nullopt;
    if (!at_rest || !first_drawn || !fresh || !after || !after_drawn_once) {
      std::fprintf(stderr, "churn run %d: a window did not show page 1, or the instance was not idle\n%s", run,
                   instance.standard_error().c_str());
      return 1;
    }
    fresh_pss.push_back(*fresh);
    fresh_drawn.push_back(*first_drawn);
    after_pss.push_back(*after);
    after_drawn.push_back(*after_drawn_once);
    end_instance(display, instance);
  }

  bench::print_figure("fresh-window", fresh_window);
  bench::print_figure("fresh-document", fresh_document);
  // The tests' own build of the program, which says when it has made the
  // window ahead, with it and without it.
  std::vector<double> ahead_own;
  for (int run = 0; run < churn_runs; ++run) {
    std::optional<double> own[2];
    for (const bool ahead : {true, false}) {
      support::Process instance =
          bench::launch_switched(documents.make("ahead.pdf"), ahead ? "trace" : "trace,no-window-ahead");
      const bool shown = watch(display, instance, "ahead.pdf", 0, Clock::now(), false).has_value();
      if (shown && (!ahead || support::await_events(instance, "file load held for ahead-0"))) {
        if (const auto tree = support::weigh_tree_once_idle(instance.pid())) {
          long kib = 0;
          for (const auto& process : *tree) kib += process.own_kib;
          own[ahead ? 0 : 1] = static_cast<double>(kib) / 1024.0;
        }
      }
      end_instance(display, instance);
    }
    if (!own[0] || !own[1]) {
      std::fprintf(stderr, "window ahead run %d: a window did not show page 1, or the instance was not idle\n", run);
      return 1;
    }
    ahead_own.push_back(*own[0] - *own[1]);
  }

  bench::print_figure("later-ended", later_ended);
  bench::print_figure("later-cpu", later_cpu);
  bench::print_figure("later-window", later_window);
  bench::print_figure("later-document", later_document);
  bench::print_figure("later-drawn", later_drawn);
  bench::print_figure("pss-1-window", pss[0]);
  bench::print_figure("pss-5-windows", pss[1]);
  bench::print_figure("pss-10-windows", pss[2]);
  bench::print_figure("fresh-one-window-pss", fresh_pss);
  bench::print_figure("fresh-one-window-drawn", fresh_drawn);
  bench::print_figure("after-100-pss", after_pss);
  bench::print_figure("after-100-drawn", after_drawn);
  bench::print_figure("window-ahead-own", ahead_own);
  return 0;
}
