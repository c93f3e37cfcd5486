#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http_headers.hpp"

namespace shell {

// What a request to the file scheme tells of the document that made it. The
// engine names the requester's origin on CORS requests (fetch) and the
// referring document on those and on same-origin reads; a frame's own load
// (the embedded viewer's document) and a plain image load carry neither.
struct RequestSource {
  std::optional<std::string> origin;
  std::optional<std::string> referer;
};

// Whether the request may come from the application's page or from the load
// of a frame it embeds: whatever names a requester must name the page's origin.
bool asked_by_app_page(const RequestSource& source);

// The type a local file is served as: its guessed type when the program serves
// that type, the first type the program serves otherwise. The engine then
// never makes a document of bytes the program did not mean to show as one.
std::string served_content_type(std::string_view guessed, const std::vector<std::string>& types);

// The headers of every file-scheme response, an error's included.
Headers file_response_headers();

}  // namespace shell
