// Times a viewer from launch until its window shows page 1 of the sample PDF,
// and weighs the memory of all its processes once it does.
//   first_page <runs> <title part> <program> [arguments...]
// Run it on a private display (tests/support/run-in-session.sh).

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Proportional resident memory of every process in the group, in KiB: pages
// shared between the processes count once in all.
long group_pss_kib(pid_t group) {
  long total = 0;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string state;
    long ppid = 0;
    long pgrp = 0;
    fields >> state >> ppid >> pgrp;
    if (pgrp != group) continue;
    std::ifstream rollup("/proc/" + pid + "/smaps_rollup");
    for (std::string row; std::getline(rollup, row);) {
      if (row.rfind("Pss:", 0) == 0) total += std::stol(row.substr(4));
    }
  }
  closedir(proc);
  return total;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: first_page <runs> <title part> <program> [arguments...]\n");
    return 2;
  }
  const int runs = std::stoi(argv[1]);
  const std::string title_part = argv[2];
  const std::vector<std::string> command(argv + 3, argv + argc);
  support::Display display;
  std::vector<double> shown_ms;
  std::vector<double> drawn_ms;
  std::vector<double> rss_mib;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    support::Process viewer({command, {}, {}});
    std::optional<support::WindowInfo> window;
    double shown = -1;
    const bool drawn = support::wait_until(
        [&] {
          if (!window) {
            for (const auto& candidate : display.windows()) {
              if (candidate.title.find(title_part) != std::string::npos) window = candidate;
            }
            if (!window) return false;
            shown = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
          }
          return display.capture(*window).count(support::kSampleColour) > 20000;
        },
        std::chrono::seconds(30));
    if (!drawn) {
      std::fprintf(stderr, "run %d: page 1 was not drawn\n%s", run, viewer.standard_error().c_str());
      return 1;
    }
    drawn_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    shown_ms.push_back(shown);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    rss_mib.push_back(static_cast<double>(group_pss_kib(viewer.pid())) / 1024.0);
  }
  std::printf("%.0f %.0f %.1f\n", median(shown_ms), median(drawn_ms), median(rss_mib));
  return 0;
}
