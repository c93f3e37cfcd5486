#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "shell/handle.hpp"
#include "shell/result.hpp"

namespace shell {

// One page's request to a command of the program. It is answered exactly once,
// from any thread; a call released unanswered is rejected on its way out, so a
// page never waits forever.
class CommandCall {
 public:
  // Receives the answer: a success value, or an error text when `ok` is false.
  using Answer = std::function<void(bool ok, nlohmann::json value)>;

  CommandCall(std::string name, nlohmann::json arguments, std::string window_label, Handle shell,
              Answer answer);
  CommandCall(CommandCall&& other) noexcept;
  CommandCall& operator=(CommandCall&&) = delete;
  ~CommandCall();

  const std::string& name() const { return name_; }
  const nlohmann::json& arguments() const { return arguments_; }
  const std::string& window_label() const { return window_label_; }
  const Handle& shell() const { return shell_; }

  // The text under `key`, or the shell's own words for invalid arguments.
  Result<std::string> string_argument(std::string_view key) const;

  void resolve(nlohmann::json value);
  void reject(std::string message);
  bool answered() const { return !answer_; }

 private:
  std::string name_;
  nlohmann::json arguments_;
  std::string window_label_;
  Handle shell_;
  Answer answer_;
};

// Answers whether it handled the call; an unhandled call is rejected by the
// shell as an unknown command.
using CommandHandler = std::function<bool(CommandCall& call)>;

}  // namespace shell
