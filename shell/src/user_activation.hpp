#pragma once

#include <chrono>
#include <optional>

namespace shell {

// Whether the user, rather than a page, started what only the user may start
// in a window: a print or a download. It takes a press of a key or a mouse
// button in the window since it was given the document it shows, and each
// press counts for one such start only.
//
// The engine sees the start late: the built-in viewer first lays out every
// page to print (measured: 22 s for 100 pages of images) or gathers the bytes
// to save (0.5–0.8 s for small documents), so a press counts for a long while
// rather than the second a browser would allow. A document's own print or
// download at its opening, when nobody has pressed anything yet, is refused
// all the same.
class UserActivation {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kLasts{10};

  void note_press(Clock::time_point now);
  // A new document: what was pressed before it counts for nothing in it.
  void forget();
  // True once for each press, within kLasts of it.
  bool consume(Clock::time_point now);

 private:
  std::optional<Clock::time_point> pressed_;
};

}  // namespace shell
