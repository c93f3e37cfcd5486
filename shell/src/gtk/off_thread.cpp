#include "off_thread.hpp"

#include <memory>

#include "../fatal.hpp"

namespace shell {
namespace {

struct Job {
  std::function<void()> work;
  std::function<void()> then;
};

}  // namespace

void run_off_ui_thread(std::function<void()> work, std::function<void()> then, GCancellable* cancellable) {
  g_autoptr(GTask) task = g_task_new(
      nullptr, cancellable,
      [](GObject*, GAsyncResult* result, gpointer) {
        auto* job = static_cast<Job*>(g_task_get_task_data(G_TASK(result)));
        if (!g_task_had_error(G_TASK(result)) && !g_cancellable_is_cancelled(g_task_get_cancellable(G_TASK(result)))) {
          guard_callback(job->then);
        }
      },
      nullptr);
  g_task_set_task_data(task, new Job{std::move(work), std::move(then)},
                       [](gpointer data) { delete static_cast<Job*>(data); });
  // The callback runs however the work ends, cancelled or not.
  g_task_set_check_cancellable(task, FALSE);
  g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
    guard_callback(static_cast<Job*>(data)->work);
    g_task_return_boolean(running, TRUE);
  });
}

}  // namespace shell
