/*
 * Drives real program processes on a test display and judges them by exit status, window titles
 * and the events the traced instance writes to standard error. Tests start a traced instance
 * first, send later launches to it, then settle before counting opened windows, since a count
 * taken sooner could miss one still to come.
 */
#include "single_instance.hpp"

#include "trace.hpp"

namespace support {

using namespace std::chrono_literals;
using namespace std::string_literals;

std::string titled(const std::string& file_name) {
  return file_name + " — Vellix";
}

// The length is written as given and not checked against the payload, so a frame can announce a
// size it does not have.
std::string frame(std::uint32_t code, std::uint32_t length, const std::string& payload) {
  std::string bytes;
  for (std::uint32_t value : {code, length}) {
    // Lowest byte first: a length of 300 (0x12c) becomes 2c 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xff));
  }
  return bytes + payload;
}

std::string frame(std::uint32_t code, const std::string& payload) {
  return frame(code, static_cast<std::uint32_t>(payload.size()), payload);
}

std::string launch_payload(const std::string& pdf) {
  // The s suffix keeps the NULs; as a plain C string the first literal would end at once and be
  // empty.
  return "\0/\0"s + vellix_binary() + "\0"s + pdf;
}

Process SingleInstance::launch(std::vector<std::string> arguments, std::string working_directory,
                               std::vector<std::pair<std::string, std::string>> env) {
  arguments.insert(arguments.begin(), vellix_binary());
  return Process({std::move(arguments), std::move(env), std::move(working_directory)});
}

std::size_t SingleInstance::window_count() {
  std::size_t count = 0;
  for (const WindowInfo& window : display.windows()) {
    if (window.title == "Vellix" || window.title.ends_with(" — Vellix")) ++count;
  }
  return count;
}

bool SingleInstance::shows_windows(std::size_t expected) {
  return wait_until([&] { return window_count() == expected; });
}

Process SingleInstance::start_instance() {
  // The trace switch makes the instance report the events that settle and windows_opened count.
  Process first({{switched_vellix_binary(), pdf("a.pdf")}, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
  EXPECT_TRUE(shows(titled("a.pdf"))) << first.standard_error();
  return first;
}

void SingleInstance::hand_over(std::vector<std::string> arguments, std::string working_directory,
                               std::vector<std::pair<std::string, std::string>> env) {
  Process later = launch(std::move(arguments), std::move(working_directory), std::move(env));
  EXPECT_EQ(later.wait_for_exit(30s), 0) << later.standard_error();
}

void SingleInstance::settle(const Process& instance, std::size_t connections) {
  EXPECT_TRUE(wait_until(
      [&] {
        const std::string told = instance.standard_error();
        // Before any launch arrives, 0 taken equals 0 settled, so the connection count must be
        // reached too.
        return count_events(told, "connection ended") >= connections &&
               count_events(told, "launch taken") == count_events(told, "launch settled");
      },
      30s))
      << instance.standard_error();
}

std::size_t SingleInstance::windows_opened(const Process& instance) {
  return count_events(instance, "window opened");
}

}  // namespace support
