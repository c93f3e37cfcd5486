/*
 * Splits a later launch into two steps that share heap state: the worker step fills `window` from
 * the launch's arguments, and the UI step, which starts only after it, reads the result, so
 * neither needs a lock.
 */
#include "later_launch.hpp"

#include <optional>

#include "off_thread.hpp"

namespace shell {

void open_later_launch(const std::shared_ptr<GtkShell>& shell, LaunchMessage launch, std::shared_ptr<void> pending,
                       const SecondLaunchHandler& window_for, const WindowRefused& refused) {
  auto launched = std::make_shared<LaunchMessage>(std::move(launch));
  auto window = std::make_shared<std::optional<WindowOptions>>();
  run_off_ui_thread(
      [launched, window, window_for] {
        *window = window_for(std::move(launched->arguments), std::move(launched->working_directory));
      },
      [shell, launched, window, pending, refused]() mutable {
        // With no window chosen, `pending` is released along with this closure.
        if (!*window) return;
        auto opened = shell->open_window(**window, launched->activation_token);
        if (!opened && refused) refused(opened.error());
        // The launch has its window, or none is coming.
        pending.reset();
      });
}

}  // namespace shell
