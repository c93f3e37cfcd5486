/*
 * Moves each task to the heap and hands it to a GLib idle source, which runs it once and then
 * deletes it.
 */
#include "ui_thread.hpp"

#include <glib.h>

namespace shell {

void queue_on_ui_thread(std::function<void()> task) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace shell
