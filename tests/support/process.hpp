#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace support {

struct ProcessOptions {
  std::vector<std::string> argv;
  // Added to, or replacing in, the test's own environment; an empty value unsets.
  std::vector<std::pair<std::string, std::string>> env;
  std::string working_directory;
};

// A child process in a process group of its own. Whatever of the group is
// still running when the object goes away is killed and reaped; a sanitizer
// finding on the child's standard error then fails the running test, since
// the test may not look at how the child ended.
class Process {
 public:
  explicit Process(const ProcessOptions& options);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&& other) noexcept;
  ~Process();

  pid_t pid() const { return pid_; }
  // The exit status (128 + the signal for a killed process), or none on time-out.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
  bool running();
  void signal(int number);
  std::string standard_output() const;
  std::string standard_error() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string argv0_;
  std::string out_path_;
  std::string err_path_;
};

}  // namespace support
