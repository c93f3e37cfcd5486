#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "instance_socket.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace support {

// The code that opens every frame a later launch sends.
inline constexpr std::uint32_t kLaunchCode = 1542;
// The colour of the page's error line.
inline constexpr Pixel kErrorText{0xc6, 0x28, 0x28};

// The title of the document window that shows `file_name`.
std::string titled(const std::string& file_name);

// A frame written out byte by byte, apart from the program's own encoder.
std::string frame(std::uint32_t code, std::uint32_t length, const std::string& payload);
std::string frame(std::uint32_t code, const std::string& payload);

// A launch of the program with no token, from the root folder.
std::string launch_payload(const std::string& pdf);

// The program started again while it runs, as a desktop does it; every case
// in a session of its own.
class SingleInstance : public ::testing::Test {
 protected:
  Process launch(std::vector<std::string> arguments, std::string working_directory = {},
                 std::vector<std::pair<std::string, std::string>> env = {});

  std::string pdf(const std::string& name) { return make_sample_pdf(dir, name); }

  // The program's windows, empty ones included.
  std::size_t window_count();
  std::size_t count(const std::string& title) { return display.windows_titled(title).size(); }
  bool shows(const std::string& title) { return await_window_titled(display, title).has_value(); }
  bool shows_windows(std::size_t expected);

  // The first instance, showing a.pdf; the tests' own program, which reports
  // what it has done (see settle).
  Process start_instance();

  // A later launch must end at once with status 0.
  void hand_over(std::vector<std::string> arguments, std::string working_directory = {},
                 std::vector<std::pair<std::string, std::string>> env = {});

  // Waits until the instance has ended `connections` connections and every
  // launch it took has its window: no window can come of them any more.
  static void settle(const Process& instance, std::size_t connections);
  static std::size_t windows_opened(const Process& instance);

  TempDir dir;
  Display display;
};

}  // namespace support
