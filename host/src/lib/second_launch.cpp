#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "app.hpp"
#include "document_window.hpp"
#include "forwarded_arguments.hpp"
#include "pdf_argument.hpp"

namespace host {

void on_second_launch(shell::Handle shell, std::vector<std::string> arguments, std::string working_directory) {
  std::optional<std::string> path =
      select_pdf_argument(resolve_forwarded_arguments(std::move(arguments), working_directory));
  try {
    std::thread([shell, path = std::move(path)] {
      // Refused only once the loop has ended, when no window could be shown.
      (void)shell.run_on_ui_thread(
          [path](shell::Handle ui_shell) { open_document_window(ui_shell, path); });
    }).detach();
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "fatal: no thread for a forwarded launch: %s\n", error.what());
    std::abort();
  }
}

}  // namespace host
