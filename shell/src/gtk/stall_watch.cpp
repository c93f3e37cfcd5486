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
  // Only a document can be to blame, so a window that shows none is never
  // the suspect.
  std::string suspect;
  std::optional<CrashRecovery::Clock::time_point> latest;
  for (const std::string& other : sharing) {
    const WebWindow* window = windows_.find(other);
    if (window == nullptr || !window->granted_file()) continue;
    const auto active = window->last_document_activity();
    if (active && *active <= stopped && (!latest || *active > *latest)) {
      latest = active;
      suspect = other;
    }
  }
  std::vector<std::string> innocent;
  for (const std::string& other : sharing) {
    forget(other);
    if (other != suspect) innocent.push_back(other);
  }
  trace("process stalled for " + label + ", suspect " + (suspect.empty() ? "none" : suspect));
  // The suspect is a guess: a document may stall its process well after it
  // last did anything the shell saw. So nothing is left in the process, not
  // even the suspect, which would wait for ever if the guess were wrong: it
  // ends, and every window comes back.
  windows_.find(label)->end_process();
  processes_.move_to_new_process(innocent, windows_);
  if (!suspect.empty()) crashes_.blame_for_stall(*windows_.find(suspect));
}

}  // namespace shell
