#include "file_request.hpp"

#include <algorithm>

#include "origin.hpp"

namespace shell {
namespace {

// No script, no connections, no plugins: what the file scheme serves is never
// active content. The built-in PDF viewer needs the inline style of the
// document it builds around the file, and its save button a frame of a blob
// it makes (only script makes blobs). A `sandbox` directive, of any kind,
// keeps the viewer from drawing at all.
constexpr std::string_view kFilePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; frame-src blob:; base-uri 'none'; form-action 'none'";

}  // namespace

bool asked_by_app_page(const RequestSource& source, std::string_view reader) {
  const bool by_reader = !reader.empty() && source.origin == reader;
  if (source.origin && *source.origin != kAppOrigin && !by_reader) return false;
  if (source.referer && !is_app_origin(*source.referer) &&
      !(by_reader && source.referer->starts_with(std::string(reader) + "/"))) {
    return false;
  }
  return true;
}

std::string readable_by(const std::optional<std::string>& origin, std::string_view reader) {
  if (!reader.empty() && origin == reader) return std::string(reader);
  return std::string(kAppOrigin);
}

bool is_document_load(const RequestSource& source, bool asks_for_range) {
  return !source.origin && !source.referer && !asks_for_range;
}

FileAnswer answer_file_request(const std::string& asked, const std::optional<FileGrant>& grant, bool unchecked,
                               const std::function<FileScope::Decision(const std::string&)>& resolve) {
  const bool asked_granted = unchecked || (grant && grant->asked == asked);
  // Looked up only once it is known to be the one file the page may see.
  if (!asked_granted && !asked.empty() && asked.front() == '/') return FileAnswer::kForbidden;
  const FileScope::Decision scoped = resolve(asked);
  switch (scoped.refusal) {
    case FileScope::Refusal::kNotAbsolute:
      return FileAnswer::kBadRequest;
    case FileScope::Refusal::kOutside:
      return FileAnswer::kForbidden;
    case FileScope::Refusal::kMissing:
      return FileAnswer::kNotFound;
    case FileScope::Refusal::kNone:
      if (unchecked || grant->canonical == scoped.path) return FileAnswer::kServe;
      // The name now leads to another file than the one granted.
      return FileAnswer::kForbidden;
  }
  return FileAnswer::kForbidden;
}

std::string served_content_type(std::string_view guessed, const std::vector<std::string>& types) {
  if (types.empty()) return "application/octet-stream";
  if (std::find(types.begin(), types.end(), guessed) != types.end()) return std::string(guessed);
  return types.front();
}

Headers file_response_headers(std::string_view readable_by) {
  return {
      {"X-Content-Type-Options", "nosniff"},
      {"Content-Security-Policy", std::string(kFilePolicy)},
      // The pages read file URLs across origins, where a response shows the
      // page only the safelisted headers unless it names more.
      {"Access-Control-Allow-Origin", std::string(readable_by)},
      {"Access-Control-Expose-Headers", "Accept-Ranges, Content-Range"},
      {"Vary", "Origin"},
  };
}

}  // namespace shell
