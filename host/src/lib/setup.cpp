/*
 * Opens the launch's own window at set-up, passing the PDF its arguments name, if any.
 */
#include "app.hpp"
#include "document_window.hpp"
#include "pdf_argument.hpp"
#include "shell/process.hpp"

namespace host {

void on_setup(shell::Handle shell) {
  open_document_window(shell, select_pdf_argument(shell::process_arguments()));
}

}  // namespace host
