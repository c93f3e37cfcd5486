#include "commands.hpp"

#include <cstdio>
#include <memory>

#include "file_check.hpp"
#include "open_site.hpp"
#include "pick_pdf.hpp"
#include "shell/tasks.hpp"

namespace host {
namespace {

void answer(shell::CommandCall& call, CommandResult result) {
  if (result) call.resolve(std::move(result).value());
  else call.reject(result.error().message);
}

// The check looks at the file, which on a hung mount may take as long as it
// likes: it runs on a task of its own, so that no other window waits for it.
// The shell carries the answer to the page on the UI thread.
void start_check_file(shell::CommandCall& call) {
  auto path = call.string_argument("path");
  if (!path) {
    call.reject(path.error().message);
    return;
  }
  auto moved = std::make_shared<shell::CommandCall>(std::move(call));
  shell::run_detached([moved, path = std::move(path).value()] { answer(*moved, check_file(path)); });
}

}  // namespace

bool dispatch_command(shell::CommandCall& call) {
  if (call.name() == "check_file") {
    start_check_file(call);
    return true;
  }
  if (call.name() == "pick_pdf") {
    pick_pdf(call);
    return true;
  }
  if (call.name() == "describe_unreadable") {
    call.resolve(unreadable_pdf_text());
    return true;
  }
  if (call.name() == "describe_unguarded") {
    const std::string text = unguarded_viewer_text();
    std::fprintf(stderr, "%s\n", text.c_str());
    call.resolve(text);
    return true;
  }
  if (call.name() == "open_site") {
    open_site(call);
    return true;
  }
  return false;
}

}  // namespace host
