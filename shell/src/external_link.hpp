#pragma once

#include <string>
#include <string_view>

namespace shell {

// What a link the user clicked hands to the desktop: the address as it is,
// but for a mailto: address without any field that a mail program could read
// as "attach" or "attachment", which some take as local files to attach to
// the message, and without any field or address it could not read at all.
// The fields that stay are handed on as they are written.
std::string link_for_desktop(std::string_view uri);

}  // namespace shell
