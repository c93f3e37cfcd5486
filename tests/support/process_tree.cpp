/*
 * Finds the processes below a given one and weighs their memory through /proc. tree_of walks a
 * single listing from the root down; descendants_named filters the result by name, while
 * weigh_tree reads the memory of each member and sorts by pid. weigh_tree_once_idle repeats that
 * weighing and compares neighbours entry by entry, which relies on the sorted order.
 */
#include "process_tree.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "proc.hpp"

namespace support {
namespace {

// The state stays beside the share because only the search by name needs it.
struct Entry {
  ProcessShare share;
  char state = 0;  // 'Z' for a process that has ended and waits to be reaped
};

Entry entry_of(const ProcStat& stat) {
  Entry entry;
  entry.share.pid = stat.pid;
  entry.share.parent = stat.parent;
  entry.share.name = stat.name;
  entry.share.cpu_ticks = stat.cpu_ticks;
  entry.state = stat.state;
  return entry;
}

// Pss, and Pss_Anon with Pss_Shmem, from /proc/<pid>/smaps_rollup; false
// for a process that has gone.
bool read_pss(ProcessShare& share) {
  std::ifstream rollup("/proc/" + std::to_string(share.pid) + "/smaps_rollup");
  // Turns true only at a Pss row, so a file that yields no rows counts as a process that has gone.
  bool read = false;
  share.own_kib = 0;
  for (std::string row; std::getline(rollup, row);) {
    const std::size_t colon = row.find(':');
    if (colon == std::string::npos) continue;
    const std::string field = row.substr(0, colon);
    // atol skips the padding and stops at the unit: "Pss:   1234 kB" gives 1234.
    const long kib = std::atol(row.c_str() + colon + 1);
    if (field == "Pss") {
      share.pss_kib = kib;
      read = true;
    } else if (field == "Pss_Anon" || field == "Pss_Shmem") {
      share.own_kib += kib;
    }
  }
  return read;
}

std::vector<Entry> all_processes() {
  std::vector<Entry> processes;
  for (const ProcStat& stat : all_proc_stats()) processes.push_back(entry_of(stat));
  return processes;
}

// `root`, first, and every process below it, as /proc lists them at one
// moment; none if `root` is gone.
std::vector<Entry> tree_of(pid_t root) {
  const std::vector<Entry> processes = all_processes();
  // Maps a parent's pid to its children. The pointers lead into processes, which is const and
  // outlives them here.
  std::multimap<pid_t, const Entry*> children;
  const Entry* top = nullptr;
  for (const Entry& process : processes) {
    children.emplace(process.share.parent, &process);
    if (process.share.pid == root) top = &process;
  }
  std::vector<Entry> tree;
  if (top == nullptr) return tree;
  // A stack in place of recursion. With 11 and 12 listed in that order below 10, and 13 below 12,
  // the tree comes out as 10, 12, 13, 11.
  std::vector<const Entry*> pending{top};
  while (!pending.empty()) {
    const Entry* next = pending.back();
    pending.pop_back();
    tree.push_back(*next);
    auto [begin, end] = children.equal_range(next->share.pid);
    for (auto it = begin; it != end; ++it) pending.push_back(it->second);
  }
  return tree;
}

}  // namespace

std::vector<pid_t> descendants_named(pid_t root, std::string_view name) {
  std::vector<pid_t> found;
  for (const Entry& entry : tree_of(root)) {
    // The root is left out even if its own name matches.
    if (entry.share.pid == root || entry.state == 'Z' || !entry.share.name.starts_with(name)) continue;
    found.push_back(entry.share.pid);
  }
  return found;
}

std::vector<pid_t> web_processes_of(pid_t root) {
  // The kernel keeps 15 letters of a command's name.
  return descendants_named(root, "WebKitWebProces");
}

std::vector<ProcessShare> weigh_tree(pid_t root) {
  std::vector<ProcessShare> tree;
  for (Entry& entry : tree_of(root)) {
    // Gone since /proc was listed: nothing of it is left to weigh.
    if (read_pss(entry.share)) tree.push_back(std::move(entry.share));
  }
  // Puts the same processes at the same index in every weighing.
  std::sort(tree.begin(), tree.end(), [](const ProcessShare& a, const ProcessShare& b) { return a.pid < b.pid; });
  return tree;
}

long total_pss_kib(const std::vector<ProcessShare>& tree) {
  long sum = 0;
  for (const ProcessShare& process : tree) sum += process.pss_kib;
  return sum;
}

long total_own_kib(const std::vector<ProcessShare>& tree) {
  long sum = 0;
  for (const ProcessShare& process : tree) sum += process.own_kib;
  return sum;
}

std::string describe(const std::vector<ProcessShare>& tree) {
  std::string text;
  char line[200];
  auto add = [&](const std::string& name, long pss, long own) {
    // The last column is the difference: 5000 KiB with 3000 its own leaves 2000 of files. snprintf
    // cuts a line that would overflow the buffer.
    std::snprintf(line, sizeof line, "  %-24s %8ld KiB, %8ld KiB of it its own, %8ld KiB of files\n", name.c_str(), pss,
                  own, pss - own);
    text += line;
  };
  for (const ProcessShare& process : tree) {
    add(process.name + " (" + std::to_string(process.pid) + ")", process.pss_kib, process.own_kib);
  }
  add("all", total_pss_kib(tree), total_own_kib(tree));
  return text;
}

std::optional<std::vector<ProcessShare>> weigh_tree_once_idle(pid_t root, std::chrono::milliseconds timeout) {
  constexpr int kQuietWeighings = 3;
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // This weighing is only the baseline, so the earliest result comes after three more, about three
  // seconds later.
  std::vector<ProcessShare> previous = weigh_tree(root);
  int quiet = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<ProcessShare> current = weigh_tree(root);
    // Nothing could be weighed, as when the root has gone; waiting longer would not help.
    if (current.empty()) return std::nullopt;
    bool same_processes = current.size() == previous.size();
    long ticks = 0;
    for (std::size_t i = 0; same_processes && i < current.size(); ++i) {
      // A differing pid ends the loop with ticks incomplete, which does no harm as the weighing
      // already fails.
      same_processes = current[i].pid == previous[i].pid;
      ticks += current[i].cpu_ticks - previous[i].cpu_ticks;
    }
    const long moved = std::labs(total_own_kib(current) - total_own_kib(previous));
    // In KiB: 300000 allows a move of 3000, while 50000 would allow 500 and is raised to 1024.
    const long allowed = std::max(1024L, total_own_kib(previous) / 100);
    // At 100 ticks a second, 2 ticks for the whole tree pass and 3 do not.
    const bool still = same_processes && ticks * 50 <= ticks_per_second && moved <= allowed;
    // One restless second starts the count again.
    quiet = still ? quiet + 1 : 0;
    previous = std::move(current);
    if (quiet == kQuietWeighings) return previous;
  }
  return std::nullopt;
}

}  // namespace support
