#pragma once

#include "shell/dialog.hpp"

namespace host {

// The open dialog that `pick_pdf` asks for: PDF files only.
shell::OpenFileRequest pdf_dialog_request();

// The save dialog of the viewer's save button, whose copy is a PDF too.
shell::SaveFileRequest pdf_save_request();

}  // namespace host
