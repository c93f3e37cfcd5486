#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The live processes below `root` (its children, theirs, and so on) whose
// command name begins with `name`; the engine starts its own processes
// through a sandbox, so they need not be direct children.
std::vector<pid_t> descendants_named(pid_t root, std::string_view name);

// The engine's web processes of the program running as `root`.
std::vector<pid_t> web_processes_of(pid_t root);

// One process of a tree, as /proc shows it.
struct ProcessShare {
  pid_t pid = 0;
  pid_t parent = 0;
  std::string name;  // the kernel's name for it (comm), such as "WebKitWebProces"
  // Proportional resident memory: a page shared by n processes counts 1/n
  // in each. Its file part (libraries and fonts) is shared with every
  // program on the machine that maps the same files, so it moves as they
  // come and go; the rest, anonymous and shared memory, is what the
  // process itself has allocated.
  long pss_kib = 0;
  long own_kib = 0;
  long cpu_ticks = 0;  // user and system time so far, in clock ticks
};

// `root` and every process descending from it, however deep: the engine's
// web and network processes, and the sandbox's helpers between them. A
// process that ends while it is read is left out.
std::vector<ProcessShare> weigh_tree(pid_t root);

long total_pss_kib(const std::vector<ProcessShare>& tree);
long total_own_kib(const std::vector<ProcessShare>& tree);

// One line a process, its PSS and the part of it that is its own, and the sums.
std::string describe(const std::vector<ProcessShare>& tree);

// Weighs the tree of `root` until it is idle: three weighings in a row, a
// second apart, in which the same processes have used at most 2 % of a core
// between them and their own memory has moved by at most 1 % (or 1 MiB). Gives the
// last weighing, or none if the tree is not idle within `timeout`.
std::optional<std::vector<ProcessShare>> weigh_tree_once_idle(pid_t root,
                                                              std::chrono::milliseconds timeout = std::chrono::minutes(2));

}  // namespace support
