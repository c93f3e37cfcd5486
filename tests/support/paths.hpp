#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "x11.hpp"

namespace support {

// A fresh folder under /tmp, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  // Writes `bytes` to `name` below the folder and gives the file's path.
  std::string write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// What a page's encodeURIComponent makes of a text: its UTF-8 bytes, all but
// the unreserved marks percent-encoded in upper case.
std::string encode_uri_component(std::string_view text);

// The built programs the tests drive.
std::string vellix_binary();
// The program with the switches named in VELLIX_TEST_SWITCHES turned on.
std::string switched_vellix_binary();
std::string sample_pdf_tool();

// The colour of the block on every page of the sample PDF, and on its last
// page when it is made with --green-last.
inline constexpr Pixel kSampleColour{204, 51, 153};
inline constexpr Pixel kSampleLastColour{26, 179, 51};

// A one-page PDF, made by the project's own tool, whose page shows
// kSampleColour; `options` are the tool's own, such as its page count and
// "--green-last", which makes a one-page document show kSampleLastColour.
std::string make_sample_pdf(const TempDir& dir, const std::string& name, const std::vector<std::string>& options = {});

}  // namespace support
