/*
 * Runs a script through WebKit's asynchronous call and turns the outcome into one call of the
 * caller's callback, whose heap copy travels as the user data.
 */
#include "script_evaluation.hpp"

#include <memory>

#include "../fatal.hpp"

namespace shell {
namespace {

using Done = std::function<void(Result<nlohmann::json>)>;

void on_evaluated(GObject* view, GAsyncResult* result, gpointer data) {
  // Takes back the copy made in evaluate_in_page, so it is freed on each way out.
  std::unique_ptr<Done> finish(static_cast<Done*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // undefined has no JSON form, so the text stays null and the callback gets JSON null.
  g_autofree gchar* text = value == nullptr || jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
  guard_callback([&] {
    if (value == nullptr) return (*finish)(Error{error != nullptr ? error->message : "the script failed"});
    (*finish)(text != nullptr ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json());
  });
}

}  // namespace

void evaluate_in_page(WebKitWebView* view, const std::string& script, Done done) {
  webkit_web_view_call_async_javascript_function(view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                                 nullptr, nullptr, nullptr, on_evaluated, new Done(std::move(done)));
}

}  // namespace shell
