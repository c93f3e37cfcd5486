#include "external_link.hpp"

#include <glib.h>

#include <algorithm>

#include "origin.hpp"

namespace shell {
namespace {

// Where mail programs part a mailto: link into its fields: RFC 6068 begins
// them at the first '?' and parts them at '&'; others part them at ';' or
// at a later '?' as well, or begin them at an '&' or ';' of the address,
// which needs neither.
constexpr char kSeparators[] = "?&;";

bool is_attachment_name(std::string_view name) {
  while (!name.empty() && g_ascii_isspace(name.front())) name.remove_prefix(1);
  while (!name.empty() && g_ascii_isspace(name.back())) name.remove_suffix(1);
  for (const std::string_view attachment : {"attach", "attachment"}) {
    if (name.size() == attachment.size() && g_ascii_strncasecmp(name.data(), attachment.data(), name.size()) == 0) {
      return true;
    }
  }
  return false;
}

// Whether a mail program would find an attachment field in `decoded`, a text
// percent-decoded already: a program that decodes a link before it parts it
// reads the fields that the decoding made.
bool holds_an_attachment(std::string_view decoded) {
  while (true) {
    const std::size_t end = decoded.find_first_of(kSeparators);
    const std::string_view field = decoded.substr(0, end);
    if (is_attachment_name(field.substr(0, field.find('=')))) return true;
    if (end == std::string_view::npos) return false;
    decoded.remove_prefix(end + 1);
  }
}

// Whether one field goes on to the mail program: one that GLib reads as a
// name, '=' and a value, each percent-decoded to UTF-8 text ('+' read as a
// blank, as forms have it), and whose name is no attachment's, however the
// two are read. A field that GLib cannot read is none that a link needs,
// whatever a mail program would make of it.
bool is_kept(std::string_view field) {
  GUriParamsIter reading;
  g_uri_params_iter_init(&reading, field.data(), static_cast<gssize>(field.size()), kSeparators, G_URI_PARAMS_WWW_FORM);
  g_autofree gchar* name = nullptr;
  g_autofree gchar* value = nullptr;
  if (!g_uri_params_iter_next(&reading, &name, &value, nullptr)) return false;
  return !holds_an_attachment(std::string(name) + "=" + value);
}

// Whether the address, decoded, is still an address alone, with no fields
// for a program that decodes the link first.
bool is_plain_address(std::string_view address) {
  const std::string encoded(address);
  g_autofree gchar* decoded = g_uri_unescape_string(encoded.c_str(), nullptr);
  return decoded != nullptr && std::string_view(decoded).find_first_of(kSeparators) == std::string_view::npos;
}

}  // namespace

std::string link_for_desktop(std::string_view uri) {
  if (scheme_of(uri) != "mailto") return std::string(uri);
  // The scheme as it is written, up to its ':'.
  const std::size_t address = uri.find(':') + 1;
  const std::size_t fields = std::min(uri.find_first_of(kSeparators, address), uri.size());
  std::string kept(uri.substr(0, address));
  if (is_plain_address(uri.substr(address, fields - address))) kept.append(uri.substr(address, fields - address));
  // A field that stays keeps the separator before it, but for the first,
  // which begins the fields as RFC 6068 has it.
  bool first = true;
  for (std::size_t start = fields; start < uri.size();) {
    const std::size_t end = std::min(uri.find_first_of(kSeparators, start + 1), uri.size());
    const std::string_view field = uri.substr(start + 1, end - start - 1);
    if (is_kept(field)) {
      kept.push_back(first ? '?' : uri[start]);
      kept.append(field);
      first = false;
    }
    start = end;
  }
  return kept;
}

}  // namespace shell
