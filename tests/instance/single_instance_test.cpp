// The program launched again while it runs, as a desktop does it: the later
// process hands its launch over and ends, and the running instance opens one
// window for it, whoever launches it and however often.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "single_instance.hpp"
#include "trace.hpp"

namespace {

using namespace std::chrono_literals;
using support::SingleInstance;
using support::titled;

// The startup notification id that the toolkit puts on a window it opens for
// a launch with an activation token.
std::optional<std::string> startup_id(support::Display& display, const support::WindowInfo& window) {
  return display.property_text(window, "_NET_STARTUP_ID");
}

TEST_F(SingleInstance, ALaterLaunchOpensItsDocumentInTheRunningInstance) {
  support::Process first = start_instance();
  hand_over({pdf("b.pdf")});
  EXPECT_TRUE(shows(titled("b.pdf")));
  settle(first, 1);
  EXPECT_EQ(windows_opened(first), 2u);
  EXPECT_EQ(count(titled("a.pdf")), 1u);
  EXPECT_EQ(window_count(), 2u);
  EXPECT_TRUE(first.running());
}

// A later launch takes the window made ahead of it, unseen till then, whose
// viewer has started: that viewer draws the launch's document, which no
// embed of the window's own loads. A launch without a document takes the
// next one made ahead, which shows the empty page; and the last window the
// user closes ends the program, though one is made ahead.
TEST_F(SingleInstance, ALaterLaunchIsShownByTheViewerOfTheWindowMadeAheadOfIt) {
  const std::string green = support::make_sample_pdf(dir, "b.pdf", {"1", "--green-last"});
  support::Process first = start_instance();
  ASSERT_TRUE(support::await_events(first, "file load held for ahead-0")) << first.standard_error();
  EXPECT_EQ(window_count(), 1u);

  hand_over({green});
  const auto b = support::await_window_titled(display, titled("b.pdf"));
  ASSERT_TRUE(b) << first.standard_error();
  EXPECT_TRUE(support::wait_until([&] { return display.capture(*b).count(support::kSampleLastColour) > 20000; }))
      << first.standard_error();
  std::string told = first.standard_error();
  EXPECT_EQ(support::count_events(told, "window opened pdf-1, made ahead"), 1u) << told;
  EXPECT_EQ(support::count_events(told, "held file load given to pdf-1"), 1u) << told;
  EXPECT_EQ(support::count_events(told, "file stub served to pdf-1"), 0u) << told;

  ASSERT_TRUE(support::await_events(first, "file load held for ahead-1")) << first.standard_error();
  hand_over({});
  const auto empty = support::await_window_titled(display, "Vellix");
  ASSERT_TRUE(empty) << first.standard_error();
  // The open button, which only the empty page shows.
  EXPECT_TRUE(support::wait_until([&] { return display.capture(*empty).count({0x14, 0xa3, 0xa8}) > 2000; }))
      << first.standard_error();
  told = first.standard_error();
  EXPECT_EQ(support::count_events(told, "window opened pdf-2, made ahead"), 1u) << told;
  EXPECT_EQ(support::count_events(told, "held file load given to pdf-2"), 0u) << told;

  ASSERT_TRUE(support::await_events(first, "file load held for ahead-2")) << first.standard_error();
  for (const support::WindowInfo& window : display.windows()) {
    if (window.title == "Vellix" || window.title.ends_with(" — Vellix")) display.request_close(window);
  }
  EXPECT_EQ(first.wait_for_exit(30s), 0) << first.standard_error();
}

TEST_F(SingleInstance, ARelativePathIsTakenFromTheLaterLaunchsFolder) {
  // The instance runs elsewhere, where "sub/c.pdf" names nothing.
  std::filesystem::create_directories(dir.path() + "/first");
  pdf("first/a.pdf");
  support::Process first = launch({"a.pdf"}, dir.path() + "/first");
  ASSERT_TRUE(shows(titled("a.pdf")));
  pdf("other/sub/c.pdf");
  hand_over({"sub/c.pdf"}, dir.path() + "/other");
  EXPECT_TRUE(shows(titled("c.pdf")));
  EXPECT_EQ(count("Vellix"), 0u);
}

TEST_F(SingleInstance, TenLaunchesInQuickSuccessionOpenTenWindows) {
  support::Process first = start_instance();
  std::vector<std::string> names;
  std::vector<support::Process> later;
  for (int i = 1; i <= 10; ++i) names.push_back("pdf-" + std::to_string(i) + ".pdf");
  for (const std::string& name : names) pdf(name);
  for (const std::string& name : names) later.push_back(launch({dir.path() + "/" + name}));
  for (support::Process& process : later) EXPECT_EQ(process.wait_for_exit(60s), 0) << process.standard_error();
  EXPECT_TRUE(shows_windows(11));
  for (const std::string& name : names) EXPECT_TRUE(shows(titled(name))) << name;
  settle(first, names.size());
  EXPECT_EQ(windows_opened(first), 11u);
  for (const std::string& name : names) EXPECT_EQ(count(titled(name)), 1u) << name;
  EXPECT_EQ(window_count(), 11u);
}

TEST_F(SingleInstance, TwoLaunchesAtOnceMakeOneInstance) {
  const std::string a = pdf("a.pdf");
  const std::string b = pdf("b.pdf");
  support::Process one = launch({a});
  support::Process other = launch({b});
  ASSERT_TRUE(support::wait_until([&] { return !one.running() || !other.running(); }, 30s));
  support::Process& ended = one.running() ? other : one;
  support::Process& instance = one.running() ? one : other;
  EXPECT_EQ(ended.wait_for_exit(0ms), 0) << ended.standard_error();
  EXPECT_TRUE(shows(titled("a.pdf")));
  EXPECT_TRUE(shows(titled("b.pdf")));
  EXPECT_TRUE(instance.running());
  EXPECT_EQ(window_count(), 2u);
}

TEST_F(SingleInstance, FileNamesArriveWhole) {
  support::Process first = start_instance();
  const std::string names[] = {"a|b.pdf", "|.pdf", "ğüşiöç İ.pdf", "iki  boşluk.pdf"};
  for (const std::string& name : names) {
    hand_over({pdf(name)});
    EXPECT_TRUE(shows(titled(name))) << name;
  }
}

TEST_F(SingleInstance, TheNewWindowCarriesTheLaunchersToken) {
  support::Process first = start_instance();
  struct Case {
    const char* file;
    std::vector<std::pair<std::string, std::string>> env;
    std::optional<std::string> token;
  };
  const Case cases[] = {
      {"x11.pdf", {{"DESKTOP_STARTUP_ID", "launcher-1_TIME1234"}}, "launcher-1_TIME1234"},
      {"wayland.pdf", {{"XDG_ACTIVATION_TOKEN", "token-2"}}, "token-2"},
      {"none.pdf", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    hand_over({pdf(c.file)}, {}, c.env);
    ASSERT_TRUE(shows(titled(c.file)));
    EXPECT_EQ(startup_id(display, display.windows_titled(titled(c.file))[0]), c.token);
  }
  EXPECT_EQ(startup_id(display, display.windows_titled(titled("a.pdf"))[0]), std::nullopt);
}

// A launch from another display (a second seat, a nested or a remote session)
// starts an instance of its own there, which that display's later launches
// join; the first display's instance gets none of them. One instance for
// both would go down with either display.
TEST_F(SingleInstance, ALaunchFromAnotherDisplayHasAnInstanceOfItsOwnThere) {
  support::Process first = start_instance();
  support::Process server(
      {{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"}, {}, {}});
  std::string number;
  ASSERT_TRUE(support::wait_until([&] {
    number = server.standard_output();
    return !number.empty() && number.back() == '\n';
  }));
  const std::string other = ":" + number.substr(0, number.size() - 1);
  support::Display there(other);
  auto shown_there = [&](const std::string& title) {
    return support::wait_until([&] { return there.windows_titled(title).size() == 1; });
  };

  support::Process second = launch({pdf("b.pdf")}, {}, {{"DISPLAY", other}});
  EXPECT_TRUE(shown_there(titled("b.pdf"))) << second.standard_error();
  EXPECT_TRUE(second.running());
  // The same display, written with its screen, is the same instance's.
  hand_over({pdf("c.pdf")}, {}, {{"DISPLAY", other + ".0"}});
  EXPECT_TRUE(shown_there(titled("c.pdf")));

  hand_over({pdf("d.pdf")});
  EXPECT_TRUE(shows(titled("d.pdf")));
  // b.pdf and c.pdf have their one window each on the other display already.
  EXPECT_EQ(window_count(), 2u);
  EXPECT_EQ(count(titled("a.pdf")), 1u);
  EXPECT_EQ(there.windows().size(), 2u);
  EXPECT_TRUE(first.running());
}

TEST_F(SingleInstance, AfterACrashTheNextLaunchIsTheInstance) {
  support::Process first = start_instance();
  first.signal(SIGKILL);
  ASSERT_EQ(first.wait_for_exit(10s), 128 + SIGKILL);
  ASSERT_TRUE(support::wait_until([&] { return window_count() == 0; }));
  // The dead instance's socket file is still there for the next one to replace.
  ASSERT_TRUE(std::filesystem::exists(support::instance_socket_path()));

  support::Process next = launch({pdf("b.pdf")});
  ASSERT_TRUE(shows(titled("b.pdf"))) << next.standard_error();
  EXPECT_TRUE(next.running());

  hand_over({pdf("c.pdf")});
  EXPECT_TRUE(shows(titled("c.pdf")));
  EXPECT_EQ(window_count(), 2u);
}

}  // namespace
