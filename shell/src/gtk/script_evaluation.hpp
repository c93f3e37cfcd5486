#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>
#include <webkit/webkit.h>

#include "shell/result.hpp"

namespace shell {

// Runs `script` as the body of an async function in the page of `view` and
// hands `done` the JSON value it returns, or why there is none, later on the
// UI thread.
void evaluate_in_page(WebKitWebView* view, const std::string& script,
                      std::function<void(Result<nlohmann::json>)> done);

}  // namespace shell
