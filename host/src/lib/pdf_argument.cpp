/*
 * Picks the PDF to open from a list of arguments, putting each through three checks in turn: the
 * extension, read from the text alone, then the file's existence, then its canonical path. An
 * argument that fails one check is passed over for the next, and the first to pass them all is
 * returned as path text.
 */
#include "pdf_argument.hpp"

#include <sys/stat.h>

#include <cstdlib>

#include "shell/path_text.hpp"

namespace host {
namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// Trailing separators and "." components are skipped: "a/b.pdf/./" first yields ".", is cut to
// "a/b.pdf/", then yields "b.pdf". A path of separators alone gives an empty view.
std::string_view last_component(std::string_view path) {
  while (!path.empty()) {
    std::size_t end = path.size();
    while (end > 0 && is_separator(path[end - 1])) --end;
    std::size_t start = end;
    while (start > 0 && !is_separator(path[start - 1])) --start;
    std::string_view component = path.substr(start, end - start);
    if (component != "." && !component.empty()) return component;
    path = path.substr(0, start);
  }
  return {};
}

bool is_existing_file(const std::string& path) {
  // stat follows symbolic links, so a link counts as whatever it points to, and a dangling one as
  // missing.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<std::string> canonical_path(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string text = resolved;
  std::free(resolved);
  while (text.starts_with("\\\\?\\")) text.erase(0, 4);
  return text;
}

}  // namespace

bool has_pdf_extension(std::string_view path) {
  std::string_view component = last_component(path);
  if (component == "..") return false;
  std::size_t dot = component.rfind('.');
  // A leading dot starts a hidden name, not an extension: ".pdf" is refused, "a.pdf" accepted.
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view extension = component.substr(dot + 1);
  if (extension.size() != 3) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(extension[0]) == 'p' && lower(extension[1]) == 'd' && lower(extension[2]) == 'f';
}

std::optional<std::string> select_pdf_argument(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!has_pdf_extension(argument)) continue;
    if (!is_existing_file(argument)) continue;
    if (auto path = canonical_path(argument)) return shell::path_text(*path);
  }
  return std::nullopt;
}

}  // namespace host
