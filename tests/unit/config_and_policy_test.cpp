// What the program's own configuration and access policy let its pages do,
// and what the configuration refuses rather than ignore.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "access_policy.hpp"
#include "config.hpp"

namespace {

std::string read_config(const char* name) {
  // A file that cannot be opened gives an empty string and no error here; it is left to the
  // parser's result to show it. Binary mode hands the bytes over unchanged.
  std::ifstream file(std::string(VELLIX_CONFIG_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ProgramConfig, Parses) {
  auto config = shell::parse_config(read_config("app.json"));
  // Fatal and with the parser's message, because the lines below read the value.
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config.value().package.name, "Vellix");
  EXPECT_EQ(config.value().language, "tr");
  EXPECT_EQ(config.value().unnamed_download_text, "adsız");
  // The path has spaces and Turkish letters, which the patterns of the file scope must let
  // through.
  EXPECT_TRUE(config.value().file_scope.admits("/home/u/Belgeler/Şükrü ödev 1.pdf"));
}

class ProgramPolicy : public ::testing::Test {
 protected:
  void SetUp() override {
    auto parsed = shell::AccessPolicy::parse(read_config("capabilities.json"));
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests may use
    // `policy_` without checking it.
    ASSERT_TRUE(parsed) << parsed.error().message;
    policy_ = parsed.value();
  }

  std::optional<shell::AccessPolicy> policy_;
};

TEST_F(ProgramPolicy, DocumentWindowsMayDoOnlyWhatTheyNeed) {
  const struct {
    const char* permission;
    bool allowed;
  } cases[] = {
      {"window.set-title", true}, {"window.set-focus", true}, {"window.show", true},          {"window.read", true},
      {"event.listen", true},     {"window.set-size", false}, {"window.set-position", false}, {"window.close", false},
      {"window.minimize", false}, {"window.hide", false},     {"window.create", false},       {"no.such-thing", false},
  };
  for (const auto& c : cases) {
    // Two labels, so that the rights are seen to hold for later document windows and not just the
    // first.
    for (const char* label : {"pdf-0", "pdf-1"}) {
      SCOPED_TRACE(std::string(c.permission) + " for " + label);
      EXPECT_EQ(policy_->allows(c.permission, label, true), c.allowed);
      // With the last argument false, even the permissions that the table allows are refused.
      EXPECT_FALSE(policy_->allows(c.permission, label, false));
    }
  }
}

// One unknown name beside a known one is enough to fail the whole parse, and the message names it.
// Asking allows() about an unknown permission, as the table above does with "no.such-thing", is
// merely answered with false.
TEST(AccessPolicy, UnknownPermissionIsAnError) {
  auto parsed = shell::AccessPolicy::parse(R"({"capabilities": [{"identifier": "main", "windows": ["*"],
                                                "permissions": ["window.read", "window.teleport"]}]})");
  ASSERT_FALSE(parsed);
  EXPECT_NE(parsed.error().message.find("window.teleport"), std::string::npos) << parsed.error().message;
}

// The label and the permission must both match: "pdf-3" fits "pdf-*" but gets only window.close,
// and "settings" gets nothing.
TEST(AccessPolicy, GrantsOnlyToMatchingWindows) {
  auto parsed = shell::AccessPolicy::parse(
      R"({"capabilities": [{"identifier": "docs", "windows": ["pdf-*"], "permissions": ["window.close"]}]})");
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_TRUE(parsed.value().allows("window.close", "pdf-3", true));
  EXPECT_FALSE(parsed.value().allows("window.close", "settings", true));
  EXPECT_FALSE(parsed.value().allows("window.read", "pdf-3", true));
}

TEST(Config, RefusesWhatItWouldIgnore) {
  // Left open after the "security" key: each case supplies the value, and the "}" added in the
  // loop closes the outer object.
  const std::string base = R"({"identifier": "a.b", "package": {"product_name": "P", "version": "1.0.0"}, "security": )";
  const struct {
    const char* security;
    const char* error;  // empty: accepted
  } cases[] = {
      {R"({"script_api": false, "freeze_prototype": true, "file_types": ["application/pdf"]})", ""},
      {R"({"isolation": true})", "unknown setting \"isolation\" in security"},
      {R"({"file_scope": {"allow": ["**"], "except": []}})", "unknown setting \"except\" in file_scope"},
      {R"({"file_types": []})", "file_types names no content type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.security);
    const auto config = shell::parse_config(base + c.security + "}");
    // An empty error marks the accepted case. Its values are compared as well, to show that the
    // settings were read and not just tolerated.
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(config) << config.error().message;
      EXPECT_FALSE(config.value().script_api);
      EXPECT_TRUE(config.value().freeze_prototype);
      EXPECT_EQ(config.value().file_types, std::vector<std::string>{"application/pdf"});
    } else {
      ASSERT_FALSE(config);
      // The whole message is compared, so the wording and the section it names are fixed by this
      // test.
      EXPECT_EQ(config.error().message, c.error);
    }
  }
}

// The language pages and the engine's controls are shown in: a language tag,
// or nothing for the locale's.
TEST(Config, TakesALanguageTagOnly) {
  // Also left open. A setting brings its own leading comma, so the empty one still gives valid
  // JSON once the "}" is added.
  const std::string base = R"({"identifier": "a.b", "package": {"product_name": "P", "version": "1.0.0"})";
  // Leaving the setting out gives an empty language, but writing an empty one is refused. Also
  // refused are a locale name with an underscore, a list with a comma, a leading digit and a
  // trailing hyphen.
  const struct {
    const char* setting;
    const char* language;  // null: refused
  } cases[] = {
      {"", ""},
      {R"(, "language": "tr")", "tr"},
      {R"(, "language": "pt-BR")", "pt-BR"},
      {R"(, "language": "zh-Hant-TW")", "zh-Hant-TW"},
      {R"(, "language": "")", nullptr},
      {R"(, "language": "tr_TR.UTF-8")", nullptr},
      {R"(, "language": "tr,en")", nullptr},
      {R"(, "language": "1tr")", nullptr},
      {R"(, "language": "tr-")", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const auto config = shell::parse_config(base + c.setting + "}");
    // Null and "" must stay distinct here: null expects a refusal, "" an accepted configuration
    // with no language.
    if (c.language != nullptr) {
      ASSERT_TRUE(config) << config.error().message;
      EXPECT_EQ(config.value().language, c.language);
    } else {
      EXPECT_FALSE(config);
    }
  }
}

// The name proposed for a download that has none of its own is a file name:
// it names no folder and hides nothing.
TEST(Config, TakesAPlainNameForAnUnnamedDownload) {
  const std::string base = R"({"identifier": "a.b", "package": {"product_name": "P", "version": "1.0.0"})";
  // Without the setting the name is "download". Spaces and Turkish letters are allowed; an empty
  // name, a leading dot and either kind of slash are not. In the raw string, a\\b is JSON for a
  // single backslash between two letters.
  const struct {
    const char* setting;
    const char* name;  // null: refused
  } cases[] = {
      {"", "download"},
      {R"(, "texts": {"unnamed_download": "adsız"})", "adsız"},
      {R"(, "texts": {"unnamed_download": "ek dosya.bin"})", "ek dosya.bin"},
      {R"(, "texts": {"unnamed_download": ""})", nullptr},
      {R"(, "texts": {"unnamed_download": ".adsız"})", nullptr},
      {R"(, "texts": {"unnamed_download": "../adsız"})", nullptr},
      {R"(, "texts": {"unnamed_download": "a\\b"})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const auto config = shell::parse_config(base + c.setting + "}");
    if (c.name != nullptr) {
      ASSERT_TRUE(config) << config.error().message;
      EXPECT_EQ(config.value().unnamed_download_text, c.name);
    } else {
      EXPECT_FALSE(config);
    }
  }
}

}  // namespace
