#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "patience.hpp"
#include "process.hpp"

namespace support {

// The events that the tests' own program told on its standard error `told`
// with the switch "trace" (see support/vellix_switched.cpp): one line each,
// "shell: " and the event; here each event's text, in the order told.
std::vector<std::string> trace_events(const std::string& told);

// The told events that begin with `event`, in the order told.
std::vector<std::string> events_beginning(const std::string& told, std::string_view event);

// How many told events begin with `event`.
std::size_t count_events(const std::string& told, std::string_view event);
std::size_t count_events(const Process& process, std::string_view event);

// Waits until `process` has told `times` events that begin with `event`.
bool await_events(const Process& process, std::string_view event, std::size_t times = 1,
                  std::chrono::milliseconds timeout = kPatience);

}  // namespace support
