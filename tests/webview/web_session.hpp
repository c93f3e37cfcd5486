#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "patience.hpp"
#include "resource_bundle.hpp"
#include "shell/app.hpp"

namespace support {

// The real shell, started in the test process on the session's X display,
// with the test driving its event loop.
class WebSession {
 public:
  struct Options {
    // Compiled into the session's resource bundle as it starts; empty: the
    // program's own bundle, with its icons.
    std::span<const EmbeddedFile> pages;
    std::string configuration;  // empty: the program's own
    std::string capabilities;   // empty: the program's own
    shell::CommandHandler commands;
    std::optional<shell::EmbeddedViewer> viewer = std::nullopt;  // none: the program's own
  };

  // Starts the shell; once per process.
  explicit WebSession(Options options);

  shell::Handle handle() const { return *handle_; }

  // Runs the event loop until `condition` holds or `timeout` passes.
  bool spin_until(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = support::kPatience);
  void spin_for(std::chrono::milliseconds duration);
  // Like spin_until, for a condition too costly to test at every event, such
  // as a look at the screen.
  bool poll_until(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = support::kPatience,
                  std::chrono::milliseconds interval = std::chrono::milliseconds(200));

  // Runs `body` as an async function in the page of `label` and gives its
  // value; fails the test on an error or a time-out.
  nlohmann::json eval(const std::string& label, const std::string& body,
                      std::chrono::milliseconds timeout = support::kPatience);

  // Waits until the page of `label` has loaded and `condition` (a script
  // expression) is true.
  bool wait_for(const std::string& label, const std::string& condition,
                std::chrono::milliseconds timeout = support::kPatience);

 private:
  std::optional<shell::Handle> handle_;
};

// A page script that reads `bytes` of the file at `path` through its file URL
// as a stream, cancels the rest, and returns { status, length, total }.
std::string streamed_read_script(const std::string& path, std::int64_t bytes);

// Opens `count` empty document windows of the program (pdf-0 and on) and
// waits until each page's script has run and the page has the shell's
// answers it asks for as it loads; tells whether they all did.
bool open_empty_document_windows(WebSession& session, int count);

// The program's own configuration and capability set.
std::string program_configuration();
std::string program_capabilities();

}  // namespace support
