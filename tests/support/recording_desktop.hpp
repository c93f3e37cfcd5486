#pragma once

#include <string>
#include <utility>
#include <vector>

#include "paths.hpp"

namespace support {

// A desktop of the test's own, in a folder of its own: a recording stand-in
// is the handler of web, file and mail addresses, and the machine's own
// applications are out of sight. A program started with env() hands its
// addresses to the stand-in, which writes down each one it is started with.
class RecordingDesktop {
 public:
  RecordingDesktop();

  // The environment that makes a program use this desktop.
  std::vector<std::pair<std::string, std::string>> env() const;
  // The arguments of every start of the stand-in so far, one line each.
  std::vector<std::string> started() const;

 private:
  TempDir dir_;
  std::string records_;
};

}  // namespace support
