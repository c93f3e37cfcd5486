/*
 * Takes a call from its JSON text to its answer. The page's origin is checked first, then the
 * shape of the call; after that the command's name decides whether a shell operation or the
 * program's handler gets it. Early refusals and the CommandCall answer through the same closure.
 */
#include "page_bridge.hpp"

#include <nlohmann/json.hpp>

#include "origin.hpp"
#include "stage_times.hpp"

namespace shell {

using nlohmann::json;

void answer_page_call(const std::string& message, PageWindow& window, const BridgeRoutes& routes, Handle shell,
                      std::function<void(std::string answer)> reply) {
  mark_stage("call-received");
  auto answer = [reply = std::move(reply)](bool ok, json value) {
    // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
    reply(json{{"ok", ok}, {ok ? "value" : "error", std::move(value)}}.dump(-1, ' ', false,
                                                                              json::error_handler_t::replace));
  };
  // The bridge exists only in the application's pages, but the page may have
  // moved on since it posted; a call from any other origin runs nothing.
  if (!is_app_origin(window.page_uri())) {
    answer(false, "calls are accepted only from the application's own pages");
    return;
  }
  // With exceptions off, text that does not parse gives a discarded value, which is no object.
  json request = json::parse(message, nullptr, false);
  if (!request.is_object() || !request.contains("command") || !request["command"].is_string()) {
    answer(false, "malformed call");
    return;
  }
  const std::string command = request["command"];
  json arguments = request.contains("args") ? request["args"] : json::object();
  CommandCall call(command, std::move(arguments), window.label(), std::move(shell), answer);
  if (is_shell_operation(command)) {
    run_shell_operation(routes.operations, window, call);
    return;
  }
  const bool handled = routes.commands && routes.commands(call);
  if (handled) mark_stage("command-handled");
  // A handler may return false and still have answered; a second answer must not follow.
  if (!handled && !call.answered()) call.reject("unknown command \"" + command + "\"");
}

}  // namespace shell
