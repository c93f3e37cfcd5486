#include "paths.hpp"

#include "process.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace support {

TempDir::TempDir() {
  std::string pattern = "/tmp/vellix-test.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  std::string file = path_ + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  return file;
}

std::string encode_uri_component(std::string_view text) {
  static constexpr std::string_view kUnreserved =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    if (kUnreserved.find(c) != std::string_view::npos) {
      encoded.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      encoded += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return encoded;
}

std::string vellix_binary() {
  return VELLIX_BINARY;
}

std::string switched_vellix_binary() {
  return VELLIX_SWITCHED_BINARY;
}

std::string sample_pdf_tool() {
  return SAMPLE_PDF_TOOL;
}

std::string make_sample_pdf(const TempDir& dir, const std::string& name, const std::vector<std::string>& options) {
  std::string file = dir.path() + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::vector<std::string> argv = {sample_pdf_tool(), file};
  argv.insert(argv.end(), options.begin(), options.end());
  Process tool({argv, {}, {}});
  if (tool.wait_for_exit(std::chrono::seconds(10)) != 0) throw std::runtime_error("make_sample_pdf failed");
  return file;
}

}  // namespace support
