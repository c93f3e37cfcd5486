#include "shell/trace.hpp"

#include "trace_watch.hpp"

namespace shell {
namespace {

// Set before the shell starts any thread, and never again.
std::function<void(std::string_view)>& watcher() {
  static std::function<void(std::string_view)> watch;
  return watch;
}

}  // namespace

void trace(std::string_view event) {
  if (watcher()) watcher()(event);
}

void watch_trace(std::function<void(std::string_view)> watch) {
  watcher() = std::move(watch);
}

}  // namespace shell
