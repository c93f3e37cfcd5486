#pragma once

#include <functional>
#include <string_view>

namespace shell {

// Makes `watch` the one told every shell::trace() event. Only before the
// shell starts a thread.
void watch_trace(std::function<void(std::string_view)> watch);

}  // namespace shell
