#include "proc.hpp"

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace support {

std::optional<ProcStat> read_proc_stat(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  // The name is in brackets and may hold spaces or brackets itself; the
  // fields after the last closing bracket are plain.
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open || close + 2 > line.size()) {
    return std::nullopt;
  }
  ProcStat stat;
  stat.pid = pid;
  stat.name = line.substr(open + 1, close - open - 1);
  std::istringstream fields(line.substr(close + 2));
  // Fields 3 (state) to 22 (starttime) of proc(5).
  long skipped = 0;
  long user = 0;
  long system = 0;
  fields >> stat.state >> stat.parent >> stat.group;
  for (int field = 6; field <= 13; ++field) fields >> skipped;
  fields >> user >> system;
  for (int field = 16; field <= 21; ++field) fields >> skipped;
  fields >> stat.start_ticks;
  if (!fields) return std::nullopt;
  stat.cpu_ticks = user + system;
  return stat;
}

double cpu_share(pid_t pid, std::chrono::milliseconds span) {
  const auto before = read_proc_stat(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(span);
  const auto after = read_proc_stat(pid);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!before || !after) return 0;
  const double ticks = static_cast<double>(after->cpu_ticks - before->cpu_ticks);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
}

bool await_rest(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!read_proc_stat(pid)) return false;
    if (cpu_share(pid, std::chrono::seconds(3)) <= 0.02) return true;
  }
  return false;
}

std::vector<ProcStat> all_proc_stats() {
  std::vector<ProcStat> processes;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return processes;
  while (dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (auto stat = read_proc_stat(static_cast<pid_t>(std::stol(name)))) processes.push_back(std::move(*stat));
  }
  closedir(proc);
  return processes;
}

std::vector<std::string> descriptor_targets(pid_t pid) {
  std::vector<std::string> targets;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       it != std::filesystem::directory_iterator(); it.increment(error)) {
    // A descriptor closed since the folder was read is left out.
    std::error_code gone;
    const std::filesystem::path target = std::filesystem::read_symlink(it->path(), gone);
    if (!gone) targets.push_back(target.string());
  }
  return targets;
}

}  // namespace support
