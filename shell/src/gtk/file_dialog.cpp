/*
 * Turns the chooser's callback into a blocking call, through a promise that the UI thread fulfils.
 */
#include "file_dialog.hpp"

#include <future>
#include <memory>

#include "../fatal.hpp"
#include "file_chooser.hpp"
#include "ui_thread.hpp"

namespace shell {

std::optional<std::string> pick_file_from_worker(const OpenFileRequest& request) {
  // Shared because std::function needs captures it can copy, and a promise can only be moved.
  auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
  std::future<std::optional<std::string>> chosen = answer->get_future();
  queue_on_ui_thread([request, answer] {
    guard_callback([&] {
      show_open_chooser(request.filters,
                        [answer](std::optional<std::string> path) { answer->set_value(std::move(path)); });
    });
  });
  return chosen.get();
}

}  // namespace shell
