#include "document_window.hpp"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "shell/trace.hpp"

namespace host {

std::atomic<std::uint32_t> window_counter{0};

std::string initialization_script(const std::optional<std::string>& path) {
  std::string value = "null";
  if (path) {
    try {
      // dump() adds the quotes and escapes, so a path holding a double quote cannot end the
      // script's string early.
      value = nlohmann::json(*path).dump();
    } catch (const nlohmann::json::exception&) {
      // Not UTF-8: the window opens empty.
    }
  }
  return "window.__PDF_PATH__ = " + value + ";";
}

namespace {

// Labelled apart from the windows of launches, whose label one takes with it.
std::atomic<std::uint32_t> ahead_counter{0};

shell::WindowOptions document_window_labelled(std::string label) {
  shell::WindowOptions options;
  options.label = std::move(label);
  options.start_page = "index.html";
  options.title = "Vellix";
  options.inner_size = {1150, 820};
  options.min_inner_size = shell::Size{420, 320};
  return options;
}

}  // namespace

shell::WindowOptions document_window(std::optional<std::string> path) {
  shell::WindowOptions options = document_window_labelled("pdf-" + std::to_string(window_counter.fetch_add(1)));
  options.initialization_script = initialization_script(path);
  shell::trace("document window " + options.label + (path ? " of " + *path : " without a document"));
  return options;
}

shell::WindowOptions window_made_ahead() {
  shell::WindowOptions options = document_window_labelled("ahead-" + std::to_string(ahead_counter.fetch_add(1)));
  options.initialization_script = initialization_script(std::nullopt) + " window.__MADE_AHEAD__ = true;";
  return options;
}

void open_document_window(const shell::Handle& shell, std::optional<std::string> path) {
  auto created = shell.create_window(document_window(std::move(path)));
  if (!created) report_window_refused(created.error());
}

void report_window_refused(const shell::Error& why) {
  std::fprintf(stderr, "Pencere açılamadı: %s\n", why.message.c_str());
}

}  // namespace host
