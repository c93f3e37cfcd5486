#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_scope.hpp"
#include "http_headers.hpp"
#include "origin.hpp"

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
// of a frame it embeds: whatever names a requester must name the page's
// origin, or `reader`, an origin whose documents may read the file too
// (empty: none).
bool asked_by_app_page(const RequestSource& source, std::string_view reader = {});

// The origin that may read a response to a request from `origin`: the
// requester's own when it is `reader`, the application's otherwise.
std::string readable_by(const std::optional<std::string>& origin, std::string_view reader);

// The load of a local file's document itself, in the frame it is embedded
// in: it names no requester and asks for no range.
bool is_document_load(const RequestSource& source, bool asks_for_range);

// The one local file a page may read: the one its window shows, which it
// asked the URL of.
struct FileGrant {
  std::string asked;      // the path as the page gave it
  std::string canonical;  // the file it named then; empty when there was none
};

enum class FileAnswer { kServe, kBadRequest, kForbidden, kNotFound };

// How a request for the local file at `asked` is answered, given what the
// window was granted and what the file scope makes of the path (`resolve`,
// which is not called for a path that was never granted). Only the granted
// file is served; whether any other file exists is nobody's business, so its
// absence is not told either. With `unchecked` the grant is not asked.
FileAnswer answer_file_request(const std::string& asked, const std::optional<FileGrant>& grant, bool unchecked,
                               const std::function<FileScope::Decision(const std::string&)>& resolve);

// The type a local file is served as: its guessed type when the program serves
// that type, the first type the program serves otherwise. The engine then
// never makes a document of bytes the program did not mean to show as one.
std::string served_content_type(std::string_view guessed, const std::vector<std::string>& types);

// The headers of every file-scheme response, an error's included; documents
// of the origin `readable_by` may read it.
Headers file_response_headers(std::string_view readable_by = kAppOrigin);

}  // namespace shell
