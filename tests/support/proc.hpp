#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace support {

// What /proc/<pid>/stat tells of a process (see proc(5)).
struct ProcStat {
  pid_t pid = 0;
  std::string name;  // the kernel's name for it (comm), at most 15 letters
  char state = 0;    // 'Z' for a process that has ended and waits to be reaped
  pid_t parent = 0;
  pid_t group = 0;       // its process group
  long cpu_ticks = 0;    // user and system time so far, in clock ticks
  long long start_ticks = 0;  // when it started, in clock ticks since boot
};

// None for a process that has gone, or whose line cannot be read.
std::optional<ProcStat> read_proc_stat(pid_t pid);

// The share of one core that `pid` uses over the next `span`, which it
// sleeps through; 0 for a process that has gone.
double cpu_share(pid_t pid, std::chrono::milliseconds span);

// Waits until `pid` is at rest: three seconds in which it used at most 2 %
// of a core (a viewer that has drawn its page may go on working in bursts,
// with a quiet second between them).
bool await_rest(pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds(90));

// Every process that /proc lists at one moment, less those gone meanwhile.
std::vector<ProcStat> all_proc_stats();

// What each open descriptor of `pid` refers to, as /proc/<pid>/fd shows it:
// a path, or such as "pipe:[123]" and "socket:[456]". Empty for a process
// that has gone.
std::vector<std::string> descriptor_targets(pid_t pid);

}  // namespace support
