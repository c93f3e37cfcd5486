#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The application's own pages and the local files they may load.
inline constexpr std::string_view kPageScheme = "app";
inline constexpr std::string_view kFileScheme = "app-file";
inline constexpr std::string_view kAppOrigin = "app://localhost";
inline constexpr std::string_view kFileUrlPrefix = "app-file://localhost/";

// Whether `uri` belongs to the application's own origin.
bool is_app_origin(std::string_view uri);

// The scheme of `uri` in lower case; none when `uri` does not begin with one.
std::optional<std::string> scheme_of(std::string_view uri);

// Whether `uri` has one of `schemes` (compared without regard to ASCII case),
// whose addresses a link in a page hands to the desktop.
bool opens_externally(std::string_view uri, const std::vector<std::string>& schemes);

// The file URL of a local path: the whole path as one component, every byte
// but the unreserved ones (letters, digits, "-._~") percent-encoded.
std::string file_url_of(std::string_view path);

// The local path carried by a file URL; none when the URL is not one, or when
// its path would hold a NUL byte or is not valid percent-encoding.
std::optional<std::string> file_url_path(std::string_view uri);

// The URL a frame loads to be given its window's next file, which names the
// token that window minted for it (see PageWindow); and the token a URL of
// that form names, none for any other.
std::string next_file_url_of(std::string_view token);
std::optional<std::string> next_file_token(std::string_view uri);

}  // namespace shell
