/*
 * Reads the JSON configuration into a Config, or returns an Error that says what is wrong with it.
 * Parsing runs from top to bottom and stops at the first problem. The helpers check version,
 * language tag and setting names and return their findings, whereas the JSON library throws on bad
 * syntax, missing required keys and wrong types; parse_config turns those exceptions into the same
 * Error.
 */
#include "config.hpp"

#include <algorithm>
#include <charconv>
#include <set>

#include <nlohmann/json.hpp>

namespace shell {
namespace {

using nlohmann::json;

// Reads three numbers through the parts array, each starting where the one before ended: in
// "1.20.3" the dots after 1 and 20 are stepped over, and 3 must end the text.
Result<Version> parse_version(const std::string& text) {
  Version version;
  int* parts[] = {&version.major, &version.minor, &version.patch};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < 3; ++i) {
    auto [next, error] = std::from_chars(at, end, *parts[i]);
    // from_chars accepts a minus sign for an int, hence the test for negatives; a number too large
    // for an int sets the error.
    if (error != std::errc() || *parts[i] < 0) return Error{"invalid version \"" + text + "\""};
    at = next;
    if (i < 2) {
      if (at == end || *at != '.') return Error{"invalid version \"" + text + "\""};
      ++at;
    }
  }
  // "1.2.3-beta" gets this far with "-beta" left over and is refused.
  if (at != end) return Error{"invalid version \"" + text + "\": only major.minor.patch is supported"};
  return version;
}

// A language tag as the engine takes it: a primary language of letters, then
// subtags of letters and digits, each joined by "-" ("tr", "pt-BR").
bool is_language_tag(std::string_view tag) {
  std::size_t start = 0;
  while (true) {
    // The last part has no "-" after it, so find() gives npos and min() turns that into the end of
    // the text. For "tr-" the last part is empty, which is refused.
    const std::size_t end = std::min(tag.find('-', start), tag.size());
    const std::string_view part = tag.substr(start, end - start);
    if (part.empty() || part.size() > 8) return false;
    for (char c : part) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      // start is 0 only in the first part, so digits pass only in later ones: "es-419" is
      // accepted, "4s" is not.
      if (!letter && !(start > 0 && c >= '0' && c <= '9')) return false;
    }
    if (end == tag.size()) return true;
    start = end + 1;
  }
}

// Throws if the value is not an array of strings; parse_config catches it.
std::vector<std::string> strings(const json& list) {
  return list.get<std::vector<std::string>>();
}

// A setting the shell does not know would be one it silently ignores.
Result<void> only_known_keys(const json& object, std::string_view where, const std::set<std::string>& known) {
  for (const auto& [key, value] : object.items()) {
    if (!known.contains(key)) return Error{"unknown setting \"" + key + "\" in " + std::string(where)};
  }
  return {};
}

}  // namespace

// at() marks the required settings and throws when one is missing; value() gives its default for a
// missing key, but still throws for one of the wrong type.
Result<Config> parse_config(std::string_view text) {
  try {
    const json root = json::parse(text);
    Config config;
    config.identifier = root.at("identifier").get<std::string>();
    if (config.identifier.empty()) return Error{"the identifier is empty"};

    const json& package = root.at("package");
    config.package.name = package.at("product_name").get<std::string>();
    config.package.version_text = package.at("version").get<std::string>();
    auto version = parse_version(config.package.version_text);
    if (!version) return version.error();
    config.package.version = version.value();
    config.package.authors = package.value("authors", "");
    config.package.description = package.value("description", "");
    config.package.package_name = package.value("package_name", "");
    config.package.homepage = package.value("homepage", "");

    config.language = root.value("language", "");
    // Only a language that is present is checked, since the empty default for a missing one would
    // fail as a tag.
    if (root.contains("language") && !is_language_tag(config.language)) {
      return Error{"invalid language \"" + config.language + "\""};
    }

    // A missing or empty list passes.
    if (!root.value("windows", json::array()).empty()) {
      return Error{"configured windows are not supported: create them in code"};
    }

    const json texts = root.value("texts", json::object());
    if (auto known =
            only_known_keys(texts, "texts", {"save_failed", "unnamed_download", "page_crashed", "uncontained"});
        !known) {
      return known.error();
    }
    // The member's own initial value is the fallback, so the default texts stay defined in one
    // place, the Config struct.
    config.save_failed_text = texts.value("save_failed", config.save_failed_text);
    config.unnamed_download_text = texts.value("unnamed_download", config.unnamed_download_text);
    // It is proposed as a file name, which names no folder and hides nothing.
    const std::string& unnamed = config.unnamed_download_text;
    // front() needs a non-empty string, so the empty test must come first.
    if (unnamed.empty() || unnamed.front() == '.' || unnamed.find_first_of("/\\") != std::string::npos) {
      return Error{"texts.unnamed_download \"" + unnamed + "\" is no plain file name"};
    }
    config.page_crashed_text = texts.value("page_crashed", config.page_crashed_text);
  config.uncontained_text = texts.value("uncontained", config.uncontained_text);

    const json security = root.value("security", json::object());
    if (auto known = only_known_keys(security, "security",
                                     {"script_api", "freeze_prototype", "csp", "headers", "file_scope", "file_types", "open_externally"});
        !known) {
      return known.error();
    }
    config.script_api = security.value("script_api", true);
    config.freeze_prototype = security.value("freeze_prototype", false);
    // A null csp counts as none given and leaves the optional unset.
    if (security.contains("csp") && !security.at("csp").is_null()) {
      config.content_security_policy = security.at("csp").get<std::string>();
    }
    const json headers = security.value("headers", json::object());
    // Header names are free, so they are not checked against a known set. The library keeps object
    // keys sorted, so the headers end up in order of name, not as written.
    for (const auto& [name, value] : headers.items()) {
      config.extra_headers.emplace_back(name, value.get<std::string>());
    }
    config.open_externally = strings(security.value("open_externally", json::array()));
    // A given list replaces the default type instead of adding to it, so an empty one would leave
    // no type at all.
    if (security.contains("file_types")) {
      config.file_types = strings(security.at("file_types"));
      if (config.file_types.empty()) return Error{"file_types names no content type"};
    }
    // Without a file_scope both lists stay empty.
    const json scope = security.value("file_scope", json::object());
    if (auto known = only_known_keys(scope, "file_scope", {"allow", "deny"}); !known) return known.error();
    config.file_scope.allow = strings(scope.value("allow", json::array()));
    config.file_scope.deny = strings(scope.value("deny", json::array()));
    return config;
  } catch (const json::exception& error) {
    return Error{std::string("invalid configuration: ") + error.what()};
  }
}

}  // namespace shell
