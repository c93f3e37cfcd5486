#pragma once

#include <gtest/gtest.h>

#include "paths.hpp"
#include "web_session.hpp"

namespace support {

// One window of an application page, "w", of 400 by 300, that reads local
// files through file URLs.
class FileUrl : public ::testing::Test {
 protected:
  explicit FileUrl(std::span<const support::EmbeddedFile> pages) : session{{pages, {}, {}, {}}} {}

  void SetUp() override {
    shell::WindowOptions options;
    options.label = "w";
    options.inner_size = {400, 300};
    ASSERT_TRUE(session.handle().create_window(options));
    ASSERT_TRUE(session.wait_for("w", "window.__SHELL__"));
  }

  WebSession session;
  TempDir dir;
};

}  // namespace support
