#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The application's own pages and the local files they may load.
inline constexpr std::string_view kPageScheme = "app";
inline constexpr std::string_view kFileScheme = "app-file";
inline constexpr std::string_view kAppOrigin = "app://localhost";
inline constexpr std::string_view kFileUrlPrefix = "app-file://localhost/";

// Whether `uri` belongs to the application's own origin.
bool is_app_origin(std::string_view uri);

// The local path carried by a file URL; none when the URL is not one, or when
// its path would hold a NUL byte or is not valid percent-encoding.
std::optional<std::string> file_url_path(std::string_view uri);

}  // namespace shell
