// Links as a document could write them: what a link hands to the desktop is
// the link itself unless it is a mailto: link; a mail link keeps what stays
// when it is handed on again and gains nothing; and an attachment field
// after anything at all, in any of its spellings, never stays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "external_link.hpp"
#include "origin.hpp"

namespace {

constexpr const char* kAttachmentFields[] = {"attach=/etc/passwd", "ATTACHMENT=/etc/passwd", "%61ttach=/etc/passwd",
                                             " Attach%20=/etc/passwd", "+attach=/etc/passwd", "attach%3D/etc/passwd"};

// The text after the last separator: the field that ends the link, if any.
std::string last_field(const std::string& link) {
  const std::size_t separator = link.find_last_of("?&;");
  return separator == std::string::npos ? std::string() : link.substr(separator + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string uri(reinterpret_cast<const char*>(data), size);
  const std::string handed_on = shell::link_for_desktop(uri);
  if (shell::scheme_of(uri) != "mailto") {
    if (handed_on != uri) std::abort();
  } else {
    if (handed_on.size() > uri.size()) std::abort();
    if (shell::link_for_desktop(handed_on) != handed_on) std::abort();
  }
  // The fuzzed bytes as what comes before an attachment field of a mail link.
  const std::string base = "mailto:" + uri;
  for (const char* field : kAttachmentFields) {
    for (const char separator : {'?', '&', ';'}) {
      if (last_field(shell::link_for_desktop(base + separator + field)) == field) std::abort();
    }
  }
  return 0;
}
