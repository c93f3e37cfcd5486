/*
 * Starts the shell inside the test process and turns its asynchronous answers into plain return
 * values by running the GLib main loop by hand. Everything that waits comes down to `spin_until`:
 * `eval` spins until its script's callback has filled a local result, and `wait_for` asks a page
 * the same question again and again, with a nested spin for each answer. Nothing moves in the
 * shell between these calls, so a test must keep spinning for pages and callbacks to make
 * progress.
 */
#include "web_session.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "document_window.hpp"
#include "embedded.hpp"
#include "engine_viewer.hpp"

namespace support {
namespace {

// The folder of the pages in the bundle of the application that
// `configuration` describes (see shell::AppContext::resources).
std::string pages_folder(const std::string& configuration) {
  // An identifier `a.b.c` gives `/a/b/c/pages`.
  std::string folder = "/" + nlohmann::json::parse(configuration).at("identifier").get<std::string>();
  std::replace(folder.begin(), folder.end(), '.', '/');
  return folder + "/pages";
}

}  // namespace

// Whole chunks are counted, so `total` may pass `bytes`: asked for 100 with chunks of 64, it stops
// at 128. A shorter file ends the loop through `done`.
std::string streamed_read_script(const std::string& path, std::int64_t bytes) {
  return "const response = await fetch(await __SHELL__.fileUrl(" + nlohmann::json(path).dump() + "));\n"
         "const reader = response.body.getReader();\n"
         "let total = 0;\n"
         "while (total < " + std::to_string(bytes) + ") {\n"
         "  const { done, value } = await reader.read();\n"
         "  if (done) break;\n"
         "  total += value.length;\n"
         "}\n"
         "await reader.cancel();\n"
         "return { status: response.status, length: response.headers.get('content-length'), total };";
}

// All windows are opened before the first wait, so they load side by side. The labels are counted
// from `pdf-0`, which supposes that no document window was opened earlier in the session.
bool open_empty_document_windows(WebSession& session, int count) {
  for (int i = 0; i < count; ++i) host::open_document_window(session.handle(), std::nullopt);
  for (int i = 0; i < count; ++i) {
    // The about card's site is the answer the page asks the shell for as it loads.
    if (!session.wait_for("pdf-" + std::to_string(i), "typeof loadPdf === 'function' && "
                                                       "document.getElementById('site-link').textContent")) {
      return false;
    }
  }
  return true;
}

std::string program_configuration() {
  return std::string(host::configuration());
}

std::string program_capabilities() {
  return std::string(host::capabilities());
}

WebSession::WebSession(Options options) {
  // Static, since `resources` is only a view into `compiled` and its bytes must outlive this
  // constructor.
  static std::string configuration;
  static std::string capabilities;
  static std::string compiled;
  configuration = options.configuration.empty() ? program_configuration() : options.configuration;
  capabilities = options.capabilities.empty() ? program_capabilities() : options.capabilities;
  std::string_view resources = host::resources();
  if (!options.pages.empty()) {
    compiled = compile_resource_bundle(options.pages, pages_folder(configuration));
    resources = compiled;
  }
  shell::Builder builder;
  builder.dialogs().commands(std::move(options.commands)).embedded_viewer(
      options.viewer ? std::move(*options.viewer) : host::engine_viewer());
  auto app = builder.start({configuration, capabilities, resources});
  if (!app) throw std::runtime_error("shell did not start: " + app.error().message);
  handle_ = app.value().handle();
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// timeout. It may itself spin, and may then overrun the deadline.
bool WebSession::spin_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The loop sleeps until something happens, as the program's own loop does,
  // so a stream of small events is not slowed down; the tick wakes it to look
  // at the condition and the clock when nothing does.
  const guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool held = false;
  while (!(held = condition()) && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(tick);
  return held;
}

void WebSession::spin_for(std::chrono::milliseconds duration) {
  spin_until([] { return false; }, duration);
}

// The condition gets a last look after the final pause: with a timeout of 500 ms and an interval
// of 200 ms, it is tested at about 0, 200, 400 and 600 ms.
bool WebSession::poll_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                            std::chrono::milliseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    spin_for(interval);
  }
  return true;
}

// Null is also what a script returning null gives; only the recorded test failure tells the two
// apart.
nlohmann::json WebSession::eval(const std::string& label, const std::string& body,
                                std::chrono::milliseconds timeout) {
  std::optional<shell::Result<nlohmann::json>> result;
  handle_->evaluate_script(label, body, [&](shell::Result<nlohmann::json> value) { result = std::move(value); });
  if (!spin_until([&] { return result.has_value(); }, timeout)) {
    ADD_FAILURE() << "script timed out in " << label << ": " << body;
    return nullptr;
  }
  if (!*result) {
    ADD_FAILURE() << "script failed in " << label << ": " << result->error().message << "\n" << body;
    return nullptr;
  }
  return result->value();
}

bool WebSession::wait_for(const std::string& label, const std::string& condition,
                          std::chrono::milliseconds timeout) {
  // `!!` makes the answer a boolean, which the callback insists on: a non-empty text counts as
  // true, an empty one as false.
  const std::string body = "return document.readyState === 'complete' && !!(" + condition + ");";
  return spin_until(
      [&] {
        std::optional<bool> holds;
        handle_->evaluate_script(label, body, [&](shell::Result<nlohmann::json> value) {
          // A script error means "not yet" here, not a test failure as in `eval`.
          holds = value && value.value().is_boolean() && value.value().get<bool>();
        });
        if (!spin_until([&] { return holds.has_value(); }, std::chrono::seconds(5))) return false;
        if (!*holds) spin_for(std::chrono::milliseconds(50));
        return *holds;
      },
      timeout);
}

}  // namespace support
