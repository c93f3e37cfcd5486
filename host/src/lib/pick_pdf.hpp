#pragma once

#include "shell/command.hpp"
#include "shell/dialog.hpp"

namespace host {

// The open dialog that `pick_pdf` asks for: PDF files only.
shell::OpenFileRequest pdf_dialog_request();

// Answers `call` with the path of the PDF the user chose, or null. Blocks
// until the dialog closes: a worker thread's work, never the UI thread's.
void pick_pdf(shell::CommandCall& call);

}  // namespace host
