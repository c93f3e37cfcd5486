#pragma once

#include <string>

#include <webkit/webkit.h>

#include "../http_headers.hpp"

namespace shell {

// Answers `request` with `stream` (taken over) of `length` bytes.
void finish_request(WebKitURISchemeRequest* request, int status, const char* reason,
                    const std::string& content_type, GInputStream* stream, gint64 length,
                    const Headers& headers);

// Answers `request` with a short plain-text body naming the status.
void finish_with_status(WebKitURISchemeRequest* request, int status, const char* reason,
                        const Headers& headers = {});

}  // namespace shell
