#include "app.hpp"
#include "document_window.hpp"
#include "forwarded_arguments.hpp"
#include "pdf_argument.hpp"

namespace host {

shell::WindowOptions on_second_launch(std::vector<std::string> arguments, std::string working_directory) {
  // The shell asks off the UI thread: choosing the document looks at the
  // files, and a path on a hung mount could hold that look for as long as it
  // likes.
  return document_window(select_pdf_argument(resolve_forwarded_arguments(std::move(arguments), working_directory)));
}

}  // namespace host
