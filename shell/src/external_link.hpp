#pragma once

#include <string>
#include <string_view>

namespace shell {

// What a link the user clicked hands to the desktop: the address as it is,
// but for a mailto: address without its "attach" and "attachment" fields,
// which some mail programs take as local files to attach to the message.
std::string link_for_desktop(std::string_view uri);

}  // namespace shell
