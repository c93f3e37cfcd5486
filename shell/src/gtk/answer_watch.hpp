#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <glib.h>
#include <webkit/webkit.h>

namespace shell {

// Whether a view's web process answers while somebody waits on it. The
// engine tells so only of an input event it has sent the page, and a
// window's shortcuts and events reach the page as scripts the shell runs
// there. So whenever the user or the shell turns to the page (ask()), the
// watch asks it for nothing, and tells `changed` once that asking has gone
// unanswered for kAnswerWithin, and again once it is answered. Nothing is
// asked while nobody waits, so an idle window costs nothing. UI thread only.
class AnswerWatch {
 public:
  using Clock = std::chrono::steady_clock;
  // Longer than a loaded machine keeps an honest page's answer waiting, and
  // about as long as a user waits for a key before pressing it again.
  static constexpr std::chrono::seconds kAnswerWithin{5};

  // `changed(answers, asked)`: `asked` is when the unanswered asking began.
  AnswerWatch(WebKitWebView* view, const char* world, std::function<void(bool answers, Clock::time_point asked)> changed);
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;
  ~AnswerWatch();

  // A page that is loading is not judged: its process may be starting.
  void page_loading(bool loading) { state_->loading = loading; }
  // Somebody waits on the page: asks it, unless an asking is on its way.
  void ask();

 private:
  struct State {
    bool loading = true;
    bool asking = false;
    bool overdue = false;
    Clock::time_point asked;
  };
  static gboolean on_overdue(gpointer self);
  void answered();

  WebKitWebView* view_;
  const char* world_;
  std::function<void(bool, Clock::time_point)> changed_;
  // Shared with the answers on their way, which may come after the watch.
  std::shared_ptr<State> state_ = std::make_shared<State>();
  guint timer_ = 0;
};

}  // namespace shell
