#include "pick_pdf.hpp"

#include <memory>

#include "pdf_dialogs.hpp"

namespace host {

void pick_pdf(shell::CommandCall& call) {
  // The dialog stays open for as long as the user likes; the call waits for
  // its answer on a handle of its own, and rejects itself if dropped.
  auto moved = std::make_shared<shell::CommandCall>(std::move(call));
  moved->shell().pick_file(pdf_dialog_request(), [moved](shell::Result<std::optional<std::string>> chosen) {
    // A dialog that cannot be shown chose nothing: the command never fails.
    if (chosen && chosen.value()) return moved->resolve(*chosen.value());
    moved->resolve(nullptr);
  });
}

}  // namespace host
