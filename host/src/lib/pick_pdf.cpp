#include "pick_pdf.hpp"

namespace host {

shell::OpenFileRequest pdf_dialog_request() {
  return {{shell::FileFilter{"PDF Belgesi", {"pdf"}}}};
}

void pick_pdf(shell::CommandCall& call) {
  // A dialog that cannot be shown chose nothing: the command never fails.
  auto chosen = call.shell().pick_file(pdf_dialog_request());
  if (chosen && chosen.value()) {
    call.resolve(*chosen.value());
  } else {
    call.resolve(nullptr);
  }
}

}  // namespace host
