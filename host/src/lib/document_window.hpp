#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/handle.hpp"

namespace host {

// The number of the next document window; numbers are never reused in a run.
extern std::atomic<std::uint32_t> window_counter;

// "window.__PDF_PATH__ = " and the path as a JSON string, or null, and ";".
std::string initialization_script(const std::optional<std::string>& path);

// The next document window, showing `path`, or the empty page without one.
shell::WindowOptions document_window(std::optional<std::string> path);

// The next document window made ahead of a later launch, labelled
// "ahead-<n>" until a launch takes it: its page starts a viewer for the
// document the launch will bring.
shell::WindowOptions window_made_ahead();

// Opens the next document window (see document_window()). A failure is
// reported on standard error and goes no further.
void open_document_window(const shell::Handle& shell, std::optional<std::string> path);

// Reports on standard error that a window could not be made, and why.
void report_window_refused(const shell::Error& why);

}  // namespace host
