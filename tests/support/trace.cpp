#include "trace.hpp"

#include "x11.hpp"

namespace support {
namespace {

constexpr std::string_view kMark = "shell: ";

}  // namespace

std::vector<std::string> trace_events(const std::string& told) {
  std::vector<std::string> events;
  // A mark anywhere counts, not only at a line's start: another process that
  // shares the standard error may have left its own line unfinished there.
  // The search goes on after each event's line, so that an event whose own
  // text holds the mark stays one event.
  for (std::size_t at = told.find(kMark); at != std::string::npos;) {
    const std::size_t begin = at + kMark.size();
    const std::size_t end = told.find('\n', begin);
    // A line still being written is no event yet.
    if (end == std::string::npos) break;
    events.push_back(told.substr(begin, end - begin));
    at = told.find(kMark, end);
  }
  return events;
}

std::vector<std::string> events_beginning(const std::string& told, std::string_view event) {
  std::vector<std::string> matching;
  for (std::string& told_event : trace_events(told)) {
    if (told_event.starts_with(event)) matching.push_back(std::move(told_event));
  }
  return matching;
}

std::size_t count_events(const std::string& told, std::string_view event) {
  return events_beginning(told, event).size();
}

std::size_t count_events(const Process& process, std::string_view event) {
  return count_events(process.standard_error(), event);
}

bool await_events(const Process& process, std::string_view event, std::size_t times,
                  std::chrono::milliseconds timeout) {
  return wait_until([&] { return count_events(process, event) >= times; }, timeout);
}

}  // namespace support
