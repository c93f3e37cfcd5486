/*
 * Counts windows per process: with a limit of 2 and all windows left open, the third starts
 * another.
 */
#include "process_turns.hpp"

namespace shell {

bool ProcessTurns::starts_process(bool current_has_a_window) {
  const bool starts = !current_has_a_window || windows_ >= windows_per_process_;
  if (starts) {
    ++current_;
    windows_ = 0;
  }
  ++windows_;
  if (windows_ == windows_per_process_) filled_ = true;
  return starts;
}

}  // namespace shell
