#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <glib.h>

#include "shell/app.hpp"

namespace shell {

// What the page of a window made ahead is told as a later launch takes it.
inline constexpr const char* kWindowTakenEvent = "window-taken";

// The one window kept made ahead of the next later launch (see
// Builder::window_ahead): which it is, what it was made for, and when the
// next is made. UI thread only.
class WindowAhead {
 public:
  // `may_make` tells whether one may be made now; `make` opens a window of
  // the options given, not shown, and says whether it could.
  WindowAhead(WindowAheadOptions options_of, std::function<bool()> may_make,
              std::function<bool(const WindowOptions&)> make)
      : options_of_(std::move(options_of)), may_make_(std::move(may_make)), make_(std::move(make)) {}
  WindowAhead(const WindowAhead&) = delete;
  WindowAhead& operator=(const WindowAhead&) = delete;
  ~WindowAhead();

  // A window has opened: once the windows have had a second to show what they
  // were opened with, one is made ahead, unless one is kept.
  void window_opened();
  // The label of the window kept, or empty.
  const std::string& label() const { return label_; }
  // Whether a window of `options` may be the one kept: the same page, and the
  // same sizes, which its page has been laid out for.
  bool fits(const WindowOptions& options) const;
  // A launch takes the window kept, or it closed: none is kept.
  void let_go() { label_.clear(); }

 private:
  static gboolean on_time(gpointer self);

  WindowAheadOptions options_of_;
  std::function<bool()> may_make_;
  std::function<bool(const WindowOptions&)> make_;
  std::string label_;
  WindowOptions kept_;
  guint timer_ = 0;
};

}  // namespace shell
