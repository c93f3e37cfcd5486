/*
 * Records since when each page has been silent and, if its process is shared, picks a window to
 * blame and moves the others out.
 */
#include "stall_watch.hpp"

#include <optional>
#include <vector>

#include "shell/trace.hpp"

namespace shell {

void StallWatch::responsiveness_changed(const WebWindow& window, bool answers,
                                        CrashRecovery::Clock::time_point asked) {
  const std::string& label = window.label();
  if (answers) {
    if (waiting_since_.erase(label) != 0) trace("page answers again " + label);
    return;
  }
  trace("page stopped answering " + label);
  // Must be stored before stalled runs, which reads this entry with at().
  waiting_since_[label] = asked;
  stalled(label);
}

void StallWatch::stalled(const std::string& label) {
  const std::vector<std::string> sharing = processes_.sharing_with(label);
  if (sharing.size() < 2) return;
  // A window that began to load after the process stopped answering is none
  // to blame.
  auto stopped = waiting_since_.at(label);
  for (const std::string& other : sharing) {
    if (auto since = waiting_since_.find(other); since != waiting_since_.end() && since->second < stopped) {
      stopped = since->second;
    }
  }
  std::string suspect;
  std::optional<CrashRecovery::Clock::time_point> latest;
  for (const std::string& other : sharing) {
    const WebWindow* window = windows_.find(other);
    const auto active = window != nullptr ? window->last_document_activity() : std::nullopt;
    // Takes the latest activity not after the stop: with a stop at 10 s and activity at 4, 9 and
    // 12 s, the window at 9 s is the suspect.
    if (active && *active <= stopped && (!latest || *active > *latest)) {
      latest = active;
      suspect = other;
    }
  }
  std::vector<std::string> innocent;
  for (const std::string& other : sharing) {
    // The suspect's record goes too, so its next stall is timed afresh.
    forget(other);
    if (other != suspect) innocent.push_back(other);
  }
  trace("process stalled for " + label + ", suspect " + (suspect.empty() ? "none" : suspect));
  // Without a suspect nobody is blamed, and all the sharing windows are moved.
  if (!suspect.empty()) crashes_.blame_for_stall(*windows_.find(suspect));
  processes_.move_to_new_process(innocent, windows_);
}

}  // namespace shell
