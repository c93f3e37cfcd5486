#pragma once

#include <chrono>
#include <optional>

namespace shell {

// Whether the user, rather than a page, started what only the user may start
// in a window: a print or a download. A press of a key or a mouse button in
// the window counts for a short while, as browsers count a user's activation,
// and for one such start only.
class UserActivation {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kLasts{1000};

  void note_press(Clock::time_point now);
  // True once for each press within kLasts of it.
  bool consume(Clock::time_point now);

 private:
  std::optional<Clock::time_point> pressed_;
};

}  // namespace shell
