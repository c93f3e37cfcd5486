/*
 * Remembers only the latest press; asking for it uses it up, even when it is too old to count.
 */
#include "user_activation.hpp"

namespace shell {

void UserActivation::note_press(Clock::time_point now) {
  pressed_ = now;
}

void UserActivation::forget() {
  pressed_.reset();
}

bool UserActivation::consume(Clock::time_point now) {
  const bool active = pressed_ && now >= *pressed_ && now - *pressed_ <= kLasts;
  pressed_.reset();
  return active;
}

}  // namespace shell
