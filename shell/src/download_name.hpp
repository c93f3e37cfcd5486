#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The name the save dialog proposes for a download that a page suggested as
// `suggested`. A page names a file, never a place: whatever leads elsewhere
// goes (everything up to the last '/' or '\'), and so do leading dots, which
// would hide the file, and control characters. The document the window shows,
// which the viewer suggests as exactly `viewer_document_name`, is proposed by
// the name of the file it is (`shown_file`, a path); a download whose name is
// nothing once reduced, by the plain name `unnamed`.
std::string proposed_download_name(std::string_view suggested, std::string_view viewer_document_name,
                                   const std::optional<std::string>& shown_file, std::string_view unnamed);

}  // namespace shell
