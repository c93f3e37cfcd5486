#pragma once

#include "shell/command.hpp"

namespace host {

// Shows the open dialog for PDFs and answers `call` once it closes, with the
// path of the PDF the user chose, or null. Returns at once. UI thread only.
void pick_pdf(shell::CommandCall& call);

}  // namespace host
