#include "figures.hpp"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "paths.hpp"

namespace bench {

double group_pss_mib(pid_t group) {
  long kib = 0;
  DIR* proc = opendir("/proc");
  while (dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold spaces; the process group is the third field after it.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string state;
    long parent = 0;
    long pgrp = 0;
    fields >> state >> parent >> pgrp;
    if (pgrp != group) continue;
    std::ifstream rollup("/proc/" + pid + "/smaps_rollup");
    for (std::string row; std::getline(rollup, row);) {
      if (row.rfind("Pss:", 0) == 0) kib += std::stol(row.substr(4));
    }
  }
  closedir(proc);
  return static_cast<double>(kib) / 1024.0;
}

bool page_drawn(support::Display& display, const support::WindowInfo& window) {
  return display.capture(window).count(support::kSampleColour) > 20000;
}

void print_figure(const std::string& figure, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  std::printf("%s %.1f %.1f %.1f\n", figure.c_str(), median, values.front(), values.back());
  std::fflush(stdout);
}

}  // namespace bench
