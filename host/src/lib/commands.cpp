#include "commands.hpp"

#include "file_check.hpp"

namespace host {
namespace {

void answer(shell::CommandCall& call, CommandResult result) {
  if (result) call.resolve(std::move(result).value());
  else call.reject(result.error().message);
}

void run_check_file(shell::CommandCall& call) {
  auto path = call.string_argument("path");
  if (!path) {
    call.reject(path.error().message);
    return;
  }
  answer(call, check_file(path.value()));
}

}  // namespace

bool dispatch_command(shell::CommandCall& call) {
  if (call.name() == "check_file") {
    run_check_file(call);
    return true;
  }
  return false;
}

}  // namespace host
