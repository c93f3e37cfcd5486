#pragma once

namespace shell {

// Which engine web process a new window joins. Windows share one, which saves
// a process a window (about 97 MiB); but the process keeps some of what each
// window used after the window has gone (2 to 6 MiB a document, measured over
// a hundred), and nothing the engine offers gives it back but the process's
// end. So a process takes at most kWindowsPerProcess windows in its life: the
// next window starts a process of its own, and the old one ends, with all it
// kept, once its last window has closed. A window whose process has no other
// window left starts a new one too. So that such a window's page 1 waits for
// no process to start, the shell keeps one ready once a process has filled.
class ProcessTurns {
 public:
  static constexpr int kWindowsPerProcess = 10;

  explicit ProcessTurns(int windows_per_process = kWindowsPerProcess) : windows_per_process_(windows_per_process) {}

  // For a new window, given whether a window of the current process is
  // still open: whether the window starts a new process, which is then the
  // current one.
  bool starts_process(bool current_has_a_window);
  // The same, without taking the turn.
  bool would_start_process(bool current_has_a_window) const {
    return !current_has_a_window || windows_ >= windows_per_process_;
  }
  // The current process's number, counting from 1.
  int current() const { return current_; }
  // Whether a process has taken its share: from then on a new window may
  // start a process at any time, and one is kept ready for it.
  bool one_has_filled() const { return filled_; }

 private:
  int windows_per_process_;
  int current_ = 0;
  int windows_ = 0;  // made in the current process
  bool filled_ = false;
};

}  // namespace shell
