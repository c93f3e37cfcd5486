#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "process_turns.hpp"
#include "shell/app.hpp"

namespace shell {

// What a program of the tests' own changes in the shell before it starts: it
// watches the shell's moments (shell/trace.hpp), holds some of them at a
// point no user could aim for, or leaves out one of the layers that keep a
// document to itself, to show that each of the others holds alone. The
// program users run changes none of it.
struct Tuning {
  // Told every event of shell::trace().
  std::function<void(std::string_view event)> watch;
  // Runs `then` on the UI thread once `moment` may go on; the default goes
  // on at once.
  std::function<void(std::string_view moment, std::function<void()> then)> hold = [](std::string_view,
                                                                                    std::function<void()> then) {
    then();
  };
  // The layers: no web view reaches the network, and a window reads only the
  // file it was granted.
  bool close_network = true;
  bool grant_files = true;
  // The rules the content filter is made of in place of the shell's own
  // (empty: those), such as rules the engine cannot compile.
  std::string network_rules;
  // How many windows a web process takes in its life (see ProcessTurns).
  int windows_per_process = ProcessTurns::kWindowsPerProcess;
};

// Gives the shell that `builder` starts `tuning` in place of the defaults.
void tune(Builder& builder, Tuning tuning);

// The moments that a tuning may hold.
inline constexpr std::string_view kHoldLaunchBeforeAnswer = "hold-launch-before-answer";
inline constexpr std::string_view kHoldLaunchAfterAnswer = "hold-launch-after-answer";

}  // namespace shell
