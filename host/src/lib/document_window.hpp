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

// Opens a document window showing `path`, or the empty page without one. A
// failure is reported on standard error and goes no further.
void open_document_window(const shell::Handle& shell, std::optional<std::string> path);

}  // namespace host
