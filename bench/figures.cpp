/*
 * Takes the benchmarks' measurements from /proc and from screenshots, and reduces a list of
 * samples to one printed line.
 */
#include "figures.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "paths.hpp"
#include "proc.hpp"

namespace bench {

double group_pss_mib(pid_t group) {
  long kib = 0;
  for (const support::ProcStat& process : support::all_proc_stats()) {
    if (process.group != group) continue;
    std::ifstream rollup("/proc/" + std::to_string(process.pid) + "/smaps_rollup");
    for (std::string row; std::getline(rollup, row);) {
      // The colon keeps rows such as "Pss_Anon:" out of the sum; stol skips the blanks and stops
      // at the unit.
      if (row.rfind("Pss:", 0) == 0) kib += std::stol(row.substr(4));
    }
  }
  return static_cast<double>(kib) / 1024.0;
}

bool page_drawn(support::Display& display, const support::WindowInfo& window) {
  return display.capture(window).count(support::kSampleColour) > 20000;
}

void print_figure(const std::string& figure, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // Sorted values 1, 2, 3, 4 give middle 2, so the median is (2 + 3) / 2 = 2.5.
  const double median = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
  std::printf("%s %.1f %.1f %.1f\n", figure.c_str(), median, values.front(), values.back());
  std::fflush(stdout);
}

}  // namespace bench
