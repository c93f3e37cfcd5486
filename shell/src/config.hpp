#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_scope.hpp"
#include "shell/result.hpp"

namespace shell {

struct Version {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

struct PackageInfo {
  std::string name;
  Version version;
  std::string version_text;
  std::string authors;
  std::string description;
  std::string package_name;
  std::string homepage;  // the maker's site, as an address
};

struct Config {
  std::string identifier;
  PackageInfo package;
  // The language of the program's texts, as a language tag ("tr"), which
  // the pages and the engine's own controls are then shown in whatever the
  // desktop's locale; empty: the engine follows the locale.
  std::string language;
  // Whether pages get the script API, and whether their object prototype is
  // frozen before their own scripts run.
  bool script_api = true;
  bool freeze_prototype = false;
  std::optional<std::string> content_security_policy;
  std::vector<std::pair<std::string, std::string>> extra_headers;
  FileScope file_scope;
  // The schemes whose links, clicked in a page, open in the desktop's default
  // handler for them; a link to any other place opens nothing.
  std::vector<std::string> open_externally;
  // The words that begin the message of a failed save, followed by why.
  std::string save_failed_text = "Could not save: ";
  // The file name proposed for a download whose own name is nothing once
  // made plain (see proposed_download_name()).
  std::string unnamed_download_text = "download";
  // What a window shows once its page has died again and again.
  std::string page_crashed_text = "This page stopped working again and again, so it was not reloaded.";
  // The words that begin what every window shows in place of its page when
  // a layer that keeps pages to themselves could not be set up, followed by
  // why.
  std::string uncontained_text = "No document is shown, since a layer that contains it could not be set up: ";
  // The content types local files are served as; see served_content_type().
  std::vector<std::string> file_types = {"application/octet-stream"};
};

Result<Config> parse_config(std::string_view json);

}  // namespace shell
