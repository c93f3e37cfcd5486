#pragma once

#include <string>
#include <vector>

namespace shell {

// One entry of a file dialog's type list: its name, and the extensions it
// offers (without the dot; matched in any letter case).
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// A dialog to choose one existing file. Title, folder and file name are the
// system's; the dialog belongs to no window and blocks none.
struct OpenFileRequest {
  std::vector<FileFilter> filters;
};

// The dialog that asks where a download the engine started goes (the
// viewer's save button, for one): the file types it offers, none for every
// file. Its folder and the name it proposes are the shell's.
struct SaveFileRequest {
  std::vector<FileFilter> filters;
};

}  // namespace shell
