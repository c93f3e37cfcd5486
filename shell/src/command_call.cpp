/*
 * Holds a command's name, arguments and answer callback until the call is answered, at most once.
 * Resolving, rejecting and destruction share answer_: the first of them empties it, and the later
 * ones do nothing.
 */
#include "shell/command.hpp"

namespace shell {

CommandCall::CommandCall(std::string name, nlohmann::json arguments, std::string window_label, Handle shell,
                         Answer answer)
    : name_(std::move(name)),
      arguments_(std::move(arguments)),
      window_label_(std::move(window_label)),
      shell_(std::move(shell)),
      answer_(std::move(answer)) {}

// Exchanging answer_ for null leaves the source with nothing to answer, so its destructor stays
// silent.
CommandCall::CommandCall(CommandCall&& other) noexcept
    : name_(std::move(other.name_)),
      arguments_(std::move(other.arguments_)),
      window_label_(std::move(other.window_label_)),
      shell_(other.shell_),
      answer_(std::exchange(other.answer_, nullptr)) {}

CommandCall::~CommandCall() {
  // A call dropped unanswered is still rejected.
  if (answer_) reject("command \"" + name_ + "\" gave no answer");
}

Result<std::string> CommandCall::string_argument(std::string_view key) const {
  auto invalid = [&](std::string_view why) {
    return Error{"invalid arguments for command \"" + name_ + "\": " + std::string(why)};
  };
  // Without this check, find() on a non-object would report a missing key instead.
  if (!arguments_.is_object()) return invalid("the arguments are not an object");
  auto found = arguments_.find(key);
  if (found == arguments_.end()) return invalid("missing key \"" + std::string(key) + "\"");
  if (!found->is_string()) return invalid("\"" + std::string(key) + "\" is not a string");
  return found->get<std::string>();
}

void CommandCall::resolve(nlohmann::json value) {
  // Emptied before it is called, so a callback that comes back to this object cannot answer twice.
  if (auto answer = std::exchange(answer_, nullptr)) answer(true, std::move(value));
}

void CommandCall::reject(std::string message) {
  if (auto answer = std::exchange(answer_, nullptr)) answer(false, std::move(message));
}

}  // namespace shell
