/*
 * Runs a callback directly, or waits on a detached thread and then queues it to the UI thread.
 */
#include "test_hold.hpp"

#include <string>

#include "../fatal.hpp"
#include "shell/tasks.hpp"
#include "shell/test_switches.hpp"
#include "ui_thread.hpp"

namespace shell {

void after_test_hold(std::string_view moment, std::function<void()> then) {
  if (!test_switch(moment)) {
    then();
    return;
  }
  // The view may not outlive this call, hence the copy.
  run_detached([moment = std::string(moment), then = std::move(then)] {
    hold_for_test(moment);
    queue_on_ui_thread([then] { guard_callback(then); });
  });
}

}  // namespace shell
