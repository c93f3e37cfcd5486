#pragma once

#include "shell/command.hpp"

namespace host {

// Answers `call` with the path of the PDF the user chose, or null. Blocks
// until the dialog closes: a worker thread's work, never the UI thread's.
void pick_pdf(shell::CommandCall& call);

}  // namespace host
