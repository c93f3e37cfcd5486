#pragma once

#include <string_view>

#include <webkit/webkit.h>

namespace shell {

// Places `source` at the start of the application's own pages, ahead of
// their scripts, in the script world `world` (null: the page's own). Other
// origins get nothing.
void add_page_script(WebKitUserContentManager* content, std::string_view source, const char* world);

// Places `source` at the start of every frame, at any depth, whose URL the
// allow-list pattern `frames` matches, in the frame's own world.
void add_frame_script(WebKitUserContentManager* content, std::string_view source, std::string_view frames);

}  // namespace shell
