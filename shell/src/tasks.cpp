/*
 * Runs a task on a thread of its own that nobody can join; failing to start one ends the process.
 */
#include "shell/tasks.hpp"

#include <system_error>
#include <thread>

#include "fatal.hpp"

namespace shell {

void run_detached(std::function<void()> task) {
  try {
    std::thread([task = std::move(task)] { guard_callback(task); }).detach();
  } catch (const std::system_error& error) {
    fatal(std::string("no thread for a task: ") + error.what());
  }
}

}  // namespace shell
