/*
 * Starts a program as a child process, keeps its output in two temporary files and sees to its
 * end. The constructor prepares environment and arguments, then forks. wait_for_exit polls the
 * child and stores the decoded status; running goes through it, and the destructor reads that
 * status to know whether the child still has to be reaped. Because output goes to files, it can be
 * read while the child runs.
 */
#include "process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

#include "files.hpp"

extern char** environ;

namespace support {
namespace {

// mkstemp creates the file and writes the chosen name into the pattern. The child later opens it
// without O_CREAT, so it has to exist by then.
std::string temp_path(const char* what) {
  std::string pattern = std::string("/tmp/vellix-") + what + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return pattern;
}

// The opening line of a report by AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer, from a program built with them.
bool reports_a_finding(const std::string& text) {
  return text.find("ERROR: AddressSanitizer") != std::string::npos ||
         text.find("ERROR: LeakSanitizer") != std::string::npos || text.find(": runtime error: ") != std::string::npos;
}

// An exit with 3 gives 3; a death by SIGKILL (9) gives 137.
int decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

Process::Process(const ProcessOptions& options)
    : argv0_(options.argv.empty() ? std::string() : options.argv.front()),
      out_path_(temp_path("out")),
      err_path_(temp_path("err")) {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    // The first equals sign splits, so "A=b=c" keeps "b=c" as its value.
    std::size_t equals = text.find('=');
    if (equals != std::string::npos) environment[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : options.env) {
    if (value.empty()) environment.erase(name);
    else environment[name] = value;
  }
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : environment) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  // The pointers lead into env_texts, so it must be complete before the first is taken.
  for (std::string& text : env_texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_texts = options.argv;
  std::vector<char*> argv;
  for (std::string& text : argv_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  // Everything that allocates is done before the fork: in a child of a threaded program, a lock
  // held by another thread would stay locked.
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setpgid(0, 0);
    int out = open(out_path_.c_str(), O_WRONLY | O_TRUNC);
    int err = open(err_path_.c_str(), O_WRONLY | O_TRUNC);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) _exit(126);
    // execve searches no PATH, so argv[0] must be a path. _exit leaves the test's own exit
    // handlers and buffers alone.
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever runs first.
  setpgid(pid_, pid_);
}

// With pid_ at -1, the moved-from object's destructor kills and reaps nothing.
Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      status_(other.status_),
      argv0_(std::move(other.argv0_)),
      out_path_(std::move(other.out_path_)),
      err_path_(std::move(other.err_path_)) {}

Process::~Process() {
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    if (!status_) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    // Read once the child is reaped, when it can write no more.
    const std::string errors = standard_error();
    if (reports_a_finding(errors)) ADD_FAILURE() << argv0_ << " reported a sanitizer finding:\n" << errors;
  }
  if (!out_path_.empty()) unlink(out_path_.c_str());
  if (!err_path_.empty()) unlink(err_path_.c_str());
}

std::optional<int> Process::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = decode(status);
      break;
    }
    // Checked after the poll, so a timeout of zero still looks once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

bool Process::running() {
  return !wait_for_exit(std::chrono::milliseconds(0));
}

void Process::signal(int number) {
  kill(pid_, number);
}

std::string Process::standard_output() const {
  return read_bytes(out_path_);
}

std::string Process::standard_error() const {
  return read_bytes(err_path_);
}

}  // namespace support
