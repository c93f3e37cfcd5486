/*
 * Moves blocking calls onto GTask's thread pool. A Job travels as the task's data: the pool thread
 * runs `work`, then the task's callback, back on the caller's main context, empties the job and
 * picks `then` or `instead`.
 */
#include "off_thread.hpp"

#include <unistd.h>

#include <utility>

#include "../fatal.hpp"

namespace shell {
namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> then;
  std::function<void()> instead;
};

}  // namespace

void run_off_ui_thread(std::function<void()> work, std::function<void()> then, GCancellable* cancellable,
                       std::function<void()> instead) {
  g_autoptr(GTask) task = g_task_new(
      nullptr, cancellable,
      [](GObject*, GAsyncResult* result, gpointer) {
        auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
        // The task itself may be let go on the pool's thread; what the job
        // holds goes here.
        job->work = nullptr;
        // Moved into locals, so that both are destroyed when this callback ends, even the one that
        // is not run.
        const std::function<void()> done = std::exchange(job->then, nullptr);
        const std::function<void()> cancelled = std::exchange(job->instead, nullptr);
        if (g_task_had_error(G_TASK(result))) return;
        // Asked only now, so a cancel that arrives after `work` has finished still selects
        // `instead`; a null cancellable counts as not cancelled.
        if (!g_cancellable_is_cancelled(g_task_get_cancellable(G_TASK(result)))) {
          guard_callback(done);
        } else if (cancelled) {
          guard_callback(cancelled);
        }
      },
      nullptr);
  g_task_set_task_data(task, new Job{std::move(work), std::move(then), std::move(instead)},
                       [](gpointer data) { delete static_cast<Job*>(data); });
  // The callback runs however the work ends, cancelled or not.
  g_task_set_check_cancellable(task, FALSE);
  g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
    guard_callback(static_cast<Job*>(data)->work);
    g_task_return_boolean(running, TRUE);
  });
}

void close_off_ui_thread(int fd) {
  // The descriptor travels in the data pointer itself, so there is nothing to free; without a
  // callback, the result of close is not reported.
  g_autoptr(GTask) task = g_task_new(nullptr, nullptr, nullptr, nullptr);
  g_task_set_task_data(task, GINT_TO_POINTER(fd), nullptr);
  g_task_run_in_thread(task, [](GTask*, gpointer, gpointer data, GCancellable*) { close(GPOINTER_TO_INT(data)); });
}

}  // namespace shell
