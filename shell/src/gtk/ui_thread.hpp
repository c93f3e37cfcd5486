#pragma once

#include <functional>

namespace shell {

// Queues `task` on the default main context from any thread; it runs after
// whatever the UI thread is doing now. `task` must not throw.
void queue_on_ui_thread(std::function<void()> task);

}  // namespace shell
