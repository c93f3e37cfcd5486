#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/embedded_viewer.hpp"

namespace support {

// Shows a sample document, made with the sample tool's `options`, in one
// document window of the program whose engine viewer is `viewer`, with
// `probe` placed in the viewer's frames after its scripts; gives what the
// probe posts to the page as `{ report }`, or null when it posts nothing
// within a minute.
nlohmann::json viewer_report(shell::EmbeddedViewer viewer, const std::string& probe,
                             const std::vector<std::string>& options = {});

}  // namespace support
