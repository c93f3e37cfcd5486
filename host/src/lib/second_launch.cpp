#include "app.hpp"
#include "document_window.hpp"
#include "forwarded_arguments.hpp"
#include "pdf_argument.hpp"
#include "shell/tasks.hpp"

namespace host {

void on_second_launch(shell::Handle shell, std::vector<std::string> arguments, std::string working_directory) {
  // Choosing the document looks at the files, and a path on a hung mount
  // could hold that look for as long as it likes: never on the UI thread,
  // where it would stop every window.
  shell::run_detached([shell, arguments = std::move(arguments), working_directory = std::move(working_directory)] {
    std::optional<std::string> path = select_pdf_argument(resolve_forwarded_arguments(arguments, working_directory));
    // Refused only once the loop has ended, when no window could be shown.
    (void)shell.run_on_ui_thread([path](shell::Handle ui_shell) { open_document_window(ui_shell, path); });
  });
}

}  // namespace host
