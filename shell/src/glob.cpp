/*
 * Walks pattern and text side by side, and at each star tries the rest of the pattern by
 * recursion, shortest run first.
 */
#include "glob.hpp"

#include <cstddef>

namespace shell {
namespace {

bool match_from(std::string_view pattern, std::size_t p, std::string_view text, std::size_t t) {
  while (p < pattern.size()) {
    if (pattern.compare(p, 2, "**") == 0) {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      if (p == pattern.size()) return true;
      for (std::size_t rest = t; rest <= text.size(); ++rest) {
        if (match_from(pattern, p, text, rest)) return true;
      }
      return false;
    }
    if (pattern[p] == '*') {
      ++p;
      for (std::size_t rest = t;; ++rest) {
        if (match_from(pattern, p, text, rest)) return true;
        if (rest == text.size() || text[rest] == '/') return false;
      }
    }
    if (t == text.size()) return false;
    if (pattern[p] == '?' ? text[t] == '/' : pattern[p] != text[t]) return false;
    ++p;
    ++t;
  }
  // Text left over is a mismatch.
  return t == text.size();
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
  return match_from(pattern, 0, text, 0);
}

}  // namespace shell
