/*
 * Answers a custom-scheme request with a status, headers and a body stream; plain status answers
 * build their body in memory and take the same path.
 */
#include "scheme_response.hpp"

#include <string_view>

namespace shell {

void finish_request(WebKitURISchemeRequest* request, int status, const char* reason,
                    const std::string& content_type, GInputStream* stream, gint64 length,
                    const Headers& headers) {
  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, length);
  // The response holds its own reference, so this uses up the caller's: pass a new stream and
  // don't touch it afterwards.
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(soup_headers, "Content-Type", content_type.c_str());
  // A negative length means unknown, and no Content-Length is sent.
  if (length >= 0) soup_message_headers_set_content_length(soup_headers, length);
  for (const auto& [name, value] : headers) {
    // Replacing means that a later entry of the same name wins, even over the Content-Type set
    // above.
    soup_message_headers_replace(soup_headers, name.c_str(), value.c_str());
  }
  // The response takes ownership of `soup_headers`.
  webkit_uri_scheme_response_set_http_headers(response, soup_headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

void finish_with_status(WebKitURISchemeRequest* request, int status, const char* reason,
                        const Headers& headers) {
  // 404 with "Not Found" gives "404 Not Found" and a newline, 14 bytes.
  std::string body = std::to_string(status) + " " + reason + "\n";
  g_autoptr(GBytes) bytes = g_bytes_new(body.data(), body.size());
  finish_request(request, status, reason, "text/plain; charset=utf-8", g_memory_input_stream_new_from_bytes(bytes),
                 static_cast<gint64>(body.size()), headers);
}

}  // namespace shell
