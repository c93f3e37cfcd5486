#include "pick_pdf.hpp"

#include "pdf_dialogs.hpp"

namespace host {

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
