/*
 * Runs a trivial script in the page and times it: ask() starts both script and timer, and the
 * timer reports lateness if it fires before the answer. The state flags allow one asking at a
 * time, and recovery is reported only after lateness was.
 */
#include "answer_watch.hpp"

#include <utility>

#include "../fatal.hpp"

namespace shell {
namespace {

constexpr const char* kAsking = "0";

struct Asking {
  std::weak_ptr<void> state;  // the watch's, gone with it
  std::function<void()> answered;
};

void on_answer(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Asking> asking(static_cast<Asking*>(data));
  // An error is an answer too: the process heard the asking.
  g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  // The watch holds the only lasting strong reference, so an expired state means the `this`
  // captured in `answered` is gone.
  if (asking->state.expired()) return;
  guard_callback(asking->answered);
}

}  // namespace

AnswerWatch::AnswerWatch(WebKitWebView* view, const char* world,
                         std::function<void(bool answers, Clock::time_point asked)> changed)
    : view_(WEBKIT_WEB_VIEW(g_object_ref(view))), world_(world), changed_(std::move(changed)) {}

AnswerWatch::~AnswerWatch() {
  if (timer_ != 0) g_source_remove(timer_);
  g_object_unref(view_);
}

void AnswerWatch::ask() {
  State& state = *state_;
  // An overdue asking still counts as under way, so no further scripts pile up on a silent page.
  if (state.loading || state.asking) return;
  state.asking = true;
  state.asked = Clock::now();
  const auto within = std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerWithin);
  timer_ = g_timeout_add(static_cast<guint>(within.count()), on_overdue, this);
  auto* asking = new Asking{state_, [this] { answered(); }};
  webkit_web_view_evaluate_javascript(view_, kAsking, -1, world_, nullptr, nullptr, on_answer, asking);
}

void AnswerWatch::answered() {
  // After on_overdue the id is 0 and there is no source left to remove.
  if (timer_ != 0) g_source_remove(std::exchange(timer_, 0));
  state_->asking = false;
  // An answer in time is not reported.
  if (!std::exchange(state_->overdue, false)) return;
  changed_(true, state_->asked);
}

gboolean AnswerWatch::on_overdue(gpointer data) {
  auto* self = static_cast<AnswerWatch*>(data);
  // The source goes as this returns; it is not removed twice.
  self->timer_ = 0;
  self->state_->overdue = true;
  guard_callback([&] { self->changed_(false, self->state_->asked); });
  return G_SOURCE_REMOVE;
}

}  // namespace shell
