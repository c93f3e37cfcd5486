#include "process_turns.hpp"

namespace shell {

bool ProcessTurns::starts_process(bool current_has_a_window) {
  const bool starts = would_start_process(current_has_a_window);
  if (starts) {
    ++current_;
    windows_ = 0;
  }
  ++windows_;
  if (windows_ == windows_per_process_) filled_ = true;
  return starts;
}

}  // namespace shell
