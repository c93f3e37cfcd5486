#pragma once

#include <string_view>

namespace host {

// The program's resource bundle: its page files, exactly as written, and its
// icon theme, laid out as shell::AppContext::resources describes.
std::string_view resources();

// The configuration (app.json) and the capability set (capabilities.json).
std::string_view configuration();
std::string_view capabilities();

// The scripts placed in the engine viewer's frames (host/viewer/).
std::string_view viewer_guard_source();
std::string_view viewer_start_source();
std::string_view viewer_thumbnails_source();
std::string_view viewer_worker_source();
std::string_view viewer_range_source();
std::string_view viewer_keys_source();

}  // namespace host
