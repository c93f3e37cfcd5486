// The shell's calls that may run only on the UI thread end the process,
// naming the call, when another thread makes them, rather than race the event
// loop; the calls open to any thread go on there.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "web_session.hpp"

namespace {

struct OffThreadCall {
  const char* name;
  std::function<void(const shell::Handle&)> call;
};

void PrintTo(const OffThreadCall& c, std::ostream* out) { *out << c.name; }

class UiThreadOnly : public ::testing::TestWithParam<OffThreadCall> {};

void on_a_thread_of_its_own(const std::function<void()>& body) {
  std::thread(body).join();
}

TEST_P(UiThreadOnly, EndsTheProcessWhenCalledFromAnotherThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const OffThreadCall& c = GetParam();
  support::WebSession session{{}};
  const shell::Handle shell = session.handle();
  EXPECT_DEATH(on_a_thread_of_its_own([&] { c.call(shell); }),
               "fatal: " + std::string(c.name) + " called off the UI thread");
}

INSTANTIATE_TEST_SUITE_P(
    Calls, UiThreadOnly,
    ::testing::Values(
        OffThreadCall{"create_window",
                      [](const shell::Handle& shell) {
                        shell::WindowOptions options;
                        options.label = "w";
                        (void)shell.create_window(options);
                      }},
        OffThreadCall{"evaluate_script",
                      [](const shell::Handle& shell) { shell.evaluate_script("w", "return 1;", [](auto) {}); }},
        OffThreadCall{"emit", [](const shell::Handle& shell) { shell.emit("olay", nullptr); }},
        OffThreadCall{"open_uri",
                      [](const shell::Handle& shell) { shell.open_uri("https://example.test/", [](auto) {}); }},
        OffThreadCall{"pick_file", [](const shell::Handle& shell) { shell.pick_file({}, [](auto) {}); }}),
    [](const auto& test) { return std::string(test.param.name); });

// What is open to any thread: a task posted from one runs on the UI thread,
// where the calls above may then be made.
TEST(UiThreadOnly, ATaskPostedFromAnotherThreadRunsOnTheUiThread) {
  support::WebSession session{{}};
  const shell::Handle shell = session.handle();
  std::optional<std::thread::id> ran_on;
  on_a_thread_of_its_own([&] {
    ASSERT_TRUE(shell.run_on_ui_thread([&](shell::Handle ui) {
      ran_on = std::this_thread::get_id();
      ui.emit("olay", nullptr);
    }));
  });
  ASSERT_TRUE(session.spin_until([&] { return ran_on.has_value(); }));
  EXPECT_EQ(*ran_on, std::this_thread::get_id());
}

}  // namespace
