/*
 * Builds the open and save dialog requests from one filter, so both offer the same type.
 */
#include "pdf_dialogs.hpp"

namespace host {
namespace {

shell::FileFilter pdf_filter() {
  return {"PDF Belgesi", {"pdf"}};
}

}  // namespace

shell::OpenFileRequest pdf_dialog_request() {
  return {{pdf_filter()}};
}

shell::SaveFileRequest pdf_save_request() {
  return {{pdf_filter()}};
}

}  // namespace host
