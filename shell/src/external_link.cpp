#include "external_link.hpp"

#include <glib.h>

#include "origin.hpp"

namespace shell {
namespace {

// A field's name as the mail program reads it: percent-decoded, in any case.
bool names_an_attachment(std::string_view field) {
  const std::string encoded(field.substr(0, field.find('=')));
  gchar* name = g_uri_unescape_string(encoded.c_str(), nullptr);
  // One that cannot be decoded is no field a link needs, whatever a mail
  // program would make of it.
  const bool attachment = name == nullptr || g_ascii_strcasecmp(name, "attach") == 0 ||
                          g_ascii_strcasecmp(name, "attachment") == 0;
  g_free(name);
  return attachment;
}

}  // namespace

std::string link_for_desktop(std::string_view uri) {
  const std::size_t query = uri.find('?');
  if (scheme_of(uri) != "mailto" || query == std::string_view::npos) return std::string(uri);
  std::string kept(uri.substr(0, query));
  std::string_view fields = uri.substr(query + 1);
  char joint = '?';
  while (true) {
    const std::size_t end = fields.find('&');
    const std::string_view field = fields.substr(0, end);
    if (!field.empty() && !names_an_attachment(field)) {
      kept.push_back(joint);
      kept.append(field);
      joint = '&';
    }
    if (end == std::string_view::npos) break;
    fields.remove_prefix(end + 1);
  }
  return kept;
}

}  // namespace shell
