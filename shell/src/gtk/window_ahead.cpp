#include "window_ahead.hpp"

#include "../fatal.hpp"

namespace shell {
namespace {

// Long enough for a window opened cold to have drawn its document, so that
// the window made ahead takes nothing from it.
constexpr guint kAheadAfterMs = 1000;

bool same_size(const Size& a, const Size& b) {
  return a.width == b.width && a.height == b.height;
}

}  // namespace

WindowAhead::~WindowAhead() {
  if (timer_ != 0) g_source_remove(timer_);
}

void WindowAhead::window_opened() {
  if (!options_of_ || timer_ != 0 || !label_.empty()) return;
  timer_ = g_timeout_add(kAheadAfterMs, on_time, this);
}

bool WindowAhead::fits(const WindowOptions& options) const {
  if (label_.empty() || options.start_page != kept_.start_page) return false;
  if (!same_size(options.inner_size, kept_.inner_size)) return false;
  if (options.min_inner_size.has_value() != kept_.min_inner_size.has_value()) return false;
  return !options.min_inner_size || same_size(*options.min_inner_size, *kept_.min_inner_size);
}

gboolean WindowAhead::on_time(gpointer data) {
  auto* self = static_cast<WindowAhead*>(data);
  self->timer_ = 0;
  guard_callback([&] {
    if (!self->label_.empty() || !self->may_make_()) return;
    self->kept_ = self->options_of_();
    if (self->make_(self->kept_)) self->label_ = self->kept_.label;
  });
  return G_SOURCE_REMOVE;
}

}  // namespace shell
