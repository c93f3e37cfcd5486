#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands.hpp"
#include "paths.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace support {

// GIO reads the desktop's folders once, on first use: this must come before
// the shell starts. The system folder has the machine's settings schemas,
// types and icons, but none of its applications, so no handler of its own.
void use_desktop_folders(const TempDir& dir);

// One empty document window of the program, in the real engine, driven by
// real clicks and keys through the X server. Its page tells the test what it
// has taken: each key, click and first move of the mouse, and each call it
// makes through the shell and each answer it gets.
class AboutOverlay : public ::testing::Test {
 public:
  void SetUp() override;

  bool is_open();

  // Runs xdotool, and waits until the page has taken `event` of what it sent
  // (a key's name, "click" or "mousemove"): the page's own listeners have
  // dealt with it by then.
  void xdotool(std::vector<std::string> arguments, const std::string& event);
  void press(const std::string& key);
  // A click of the mouse at the middle of what `selector` names.
  void click(const std::string& selector);
  void click_at(int x, int y);

  // How many calls the page has made through the shell so far.
  int calls();
  // Waits until every call the page has made since the first `before` has
  // its answer, and gives their commands.
  nlohmann::json answered_calls_since(int before);

  TempDir dir;
  // Before the shell starts: see use_desktop_folders.
  int folders_ = (use_desktop_folders(dir), 0);
  WebSession session{{{}, {}, {}, host::dispatch_command}};
  WindowInfo window_;
};

}  // namespace support
