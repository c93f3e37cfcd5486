#include "process_tree.hpp"

#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace support {
namespace {

struct ProcessEntry {
  std::string command;
  char state = 0;
  int parent = 0;
};

std::optional<ProcessEntry> read_process(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcessEntry entry;
  entry.command = line.substr(open + 1, close - open - 1);
  if (std::sscanf(line.c_str() + close + 1, " %c %d", &entry.state, &entry.parent) != 2) return std::nullopt;
  return entry;
}

bool descends_from(int pid, pid_t root) {
  for (int ancestor = pid; ancestor > 1;) {
    const auto entry = read_process(ancestor);
    if (!entry) return false;
    if (entry->parent == root) return true;
    ancestor = entry->parent;
  }
  return false;
}

}  // namespace

std::vector<pid_t> descendants_named(pid_t root, std::string_view name) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* item = readdir(proc)) {
    const std::string number = item->d_name;
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
    const int pid = std::stoi(number);
    const auto entry = read_process(pid);
    if (!entry || entry->state == 'Z' || !entry->command.starts_with(name)) continue;
    if (descends_from(pid, root)) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

std::vector<pid_t> web_processes_of(pid_t root) {
  // The kernel keeps 15 letters of a command's name.
  return descendants_named(root, "WebKitWebProces");
}

}  // namespace support
