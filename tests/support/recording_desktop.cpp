/*
 * Builds a small XDG desktop in a temporary folder and reads back what was opened through it. The
 * constructor writes a shell script, a desktop entry that runs it and the defaults that choose
 * that entry; env points a program at these folders. Each run of the script leaves a file in
 * records_, which started collects.
 */
#include "recording_desktop.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace support {

RecordingDesktop::RecordingDesktop() : records_(dir_.path() + "/records") {
  std::filesystem::create_directories(records_);
  std::filesystem::create_directories(dir_.path() + "/system");
  // This folder stands in for the system's data folders, so only what is linked here is found;
  // applications is left out to hide the installed ones.
  for (const char* shared : {"glib-2.0", "mime", "icons"}) {
    std::filesystem::create_directory_symlink(std::string("/usr/share/") + shared, dir_.path() + "/system/" + shared);
  }
  // One file a start, written whole before it is renamed into sight.
  const std::string recorder = dir_.write(
      "record-handler", "#!/bin/sh\nprintf '%s ' \"$@\" > " + records_ + "/.start.$$ && mv " + records_ +
                            "/.start.$$ " + records_ + "/start.$$\n");
  std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
  dir_.write("data/applications/record-handler.desktop",
             "[Desktop Entry]\nType=Application\nName=Record\nExec=" + recorder +
                 " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/file;"
                 "x-scheme-handler/mailto;\n");
  // The name given here must match the desktop entry's file name above.
  dir_.write("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/http=record-handler.desktop\n"
                                     "x-scheme-handler/https=record-handler.desktop\n"
                                     "x-scheme-handler/file=record-handler.desktop\n"
                                     "x-scheme-handler/mailto=record-handler.desktop\n");
}

std::vector<std::pair<std::string, std::string>> RecordingDesktop::env() const {
  return {{"XDG_DATA_DIRS", dir_.path() + "/system"},
          {"XDG_DATA_HOME", dir_.path() + "/data"},
          {"XDG_CONFIG_HOME", dir_.path() + "/config"}};
}

std::vector<std::string> RecordingDesktop::started() const {
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::directory_iterator(records_)) {
    // A leading dot marks a record not yet renamed, perhaps half written.
    if (entry.path().filename().string().starts_with(".")) continue;
    std::ifstream file(entry.path());
    // The script prints a space after each argument, the last included. The order of the files is
    // whatever the directory gives, not that of the starts.
    std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace support
