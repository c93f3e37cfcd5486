#pragma once

#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace shell {

// The folder for the instance's lock and socket: the user's runtime folder,
// or without one a folder of the user's own under the temp folder. Either
// must be a real folder (not a link) of this user that no one else may enter.
Result<std::string> instance_folder(std::string_view identifier);

}  // namespace shell
