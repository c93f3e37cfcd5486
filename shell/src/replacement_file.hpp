#pragma once

#include <string>

#include "shell/result.hpp"

namespace shell {

// A file that takes the place of `target` only once it is whole. Its bytes
// go to a temporary file beside the target first, hidden and in the same
// folder so that the rename never crosses file systems; the temporary file
// is then renamed onto the target, or removed. A failure on the way leaves
// no half file and harms no old one.
class ReplacementFile {
 public:
  // Makes the temporary file, empty and readable by its owner only, or
  // tells why it cannot be made ("<message> (os error N)").
  static Result<ReplacementFile> beside(const std::string& target);

  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // Removes the temporary file unless it was put in place.
  ~ReplacementFile();

  const std::string& target() const { return target_; }
  const std::string& temporary_path() const { return temporary_; }

  // Renames the temporary file onto the target, replacing what was there.
  // When that fails the temporary file is removed and the target is as it
  // was.
  Result<void> put_in_place();

 private:
  ReplacementFile(std::string target, std::string temporary)
      : target_(std::move(target)), temporary_(std::move(temporary)) {}

  std::string target_;
  std::string temporary_;  // empty once put in place, removed or moved from
};

}  // namespace shell
