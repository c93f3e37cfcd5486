#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start);

// The program's windows on the display, empty ones included.
std::size_t program_windows(support::Display& display);

// Polls finely: the figures are tens of milliseconds.
template <class Condition>
bool poll_until(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(60)) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// CPU time of the reaped children so far: on a busy machine it tells more
// about the later process than the wall clock does.
double children_cpu_ms();

// The documents the launches open, each of its own name: copies of the file
// `source`, or sample PDFs where it is null.
class Documents {
 public:
  explicit Documents(const char* source);
  std::string make(const std::string& name) const;

 private:
  support::TempDir dir_;
  std::string bytes_;
};

support::Process launch(const std::string& pdf);
// The same of the tests' own build of the program, with its switches (see
// tests/support/vellix_switched.cpp).
support::Process launch_switched(const std::string& pdf, const std::string& switches);

// The moments of a launch, in ms from `start`; -1 until seen.
struct Timing {
  double window = -1;    // a window of the program is mapped
  double document = -1;  // it is titled with the document
  double drawn = -1;     // it shows page 1
  double ended = -1;     // the launched process has ended
};

// Watches the launch of `name` until its window shows page 1 and, with
// `wait_for_end`, its process has ended; `windows_before` are the program's
// windows already open.
std::optional<Timing> watch(support::Display& display, support::Process& process, const std::string& name,
                            std::size_t windows_before, Clock::time_point start, bool wait_for_end);

// Kills the instance and waits until its windows are gone.
void end_instance(support::Display& display, support::Process& instance);

}  // namespace bench
