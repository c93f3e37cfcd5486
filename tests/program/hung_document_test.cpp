// A document on a mount that has stopped answering once its window has
// checked it: the shell waits for the mount to grant the file to the window's
// page, and again to serve it, and only that window waits. Meanwhile another
// window answers its keys and a later launch draws its page 1; the window
// closed while its file is served is let go of, never answered.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop_input.hpp"
#include "hung_mount.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "trace.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

constexpr support::Pixel kAccent{0x14, 0xa3, 0xa8};
constexpr support::Pixel kCardWhite{0xff, 0xff, 0xff};

std::string titled(const std::string& name) {
  return name + " — Vellix";
}

std::string id(const support::WindowInfo& window) {
  return std::to_string(window.id);
}

// The about card is the one large white area of an empty window's page.
bool shows_about_card(support::Display& display, const support::WindowInfo& window) {
  return display.capture(window).count(kCardWhite, 2) > 50000;
}

bool draws_page_one(support::Display& display, const std::string& title) {
  return support::wait_until([&] {
    const std::vector<support::WindowInfo> found = display.windows_titled(title);
    return !found.empty() && display.capture(found.front()).count(support::kSampleColour) > 20000;
  }, 60s);
}

// The label of the window the program made for `file_name`, as it told it.
std::string label_of(const std::string& told, const std::string& file_name) {
  const std::string mark = "document window ";
  for (const std::string& event : support::events_beginning(told, mark)) {
    if (event.ends_with("/" + file_name)) return event.substr(mark.size(), event.find(' ', mark.size()) - mark.size());
  }
  return {};
}

// A later launch, which hands its document over and ends.
void hand_over(const std::string& document) {
  support::Process later({{support::vellix_binary(), document}, {}, {}});
  EXPECT_EQ(later.wait_for_exit(30s), 0) << later.standard_error();
}

TEST(HungDocument, OnlyItsWindowWaitsWhileItsFileIsGrantedAndServed) {
  support::HungMount mount;
  if (!mount.mounted()) GTEST_SKIP() << "no file system of the test's own can be mounted: " << mount.why_not();
  support::TempDir dir;
  support::Display display;
  support::Process instance({{support::switched_vellix_binary()}, {{"VELLIX_TEST_SWITCHES", "trace"}}, {}});
  // An empty window, moved aside from where the others open, so that what
  // it shows stays in sight.
  const std::optional<support::WindowInfo> other = support::await_window_titled(display, "Vellix");
  ASSERT_TRUE(other) << instance.standard_error();
  support::xdotool({"windowmove", "--sync", id(*other), "1250", "0"});
  ASSERT_TRUE(support::await_colour(display, "Vellix", kAccent, 500)) << instance.standard_error();
  ASSERT_FALSE(shows_about_card(display, *other));

  // The window's check of its document reads it; the grant then waits.
  hand_over(mount.path("late.pdf"));
  ASSERT_TRUE(support::wait_until([&] { return mount.waiting() == 1; })) << instance.standard_error();

  const struct {
    const char* what;
    bool granted;  // whether the page has the file's URL, which it names in its title
    const char* document;
  } waits[] = {
      {"while the file is granted", false, "bir.pdf"},
      {"while the file is served", true, "iki.pdf"},
  };
  bool card = false;
  for (const auto& wait : waits) {
    SCOPED_TRACE(wait.what);
    if (wait.granted) {
      // Let go, the grant is in place; the page shows the document and the
      // file scheme waits for its bytes.
      mount.release();
      ASSERT_TRUE(support::await_window_titled(display, titled("late.pdf"))) << instance.standard_error();
      ASSERT_TRUE(support::wait_until([&] { return mount.waiting() == 1; })) << instance.standard_error();
    }
    EXPECT_EQ(display.windows_titled(titled("late.pdf")).size(), wait.granted ? 1u : 0u);

    // F1 shows the about card, or hides it again.
    support::xdotool({"windowfocus", "--sync", id(*other), "key", "F1"});
    card = !card;
    EXPECT_TRUE(support::wait_until([&] { return shows_about_card(display, *other) == card; }))
        << instance.standard_error();
    hand_over(support::make_sample_pdf(dir, wait.document));
    EXPECT_TRUE(draws_page_one(display, titled(wait.document))) << instance.standard_error();
    EXPECT_EQ(mount.waiting(), 1u);
  }

  // Closed while the file scheme waits, the window's request is dropped
  // once the mount answers.
  const std::vector<support::WindowInfo> waiting = display.windows_titled(titled("late.pdf"));
  ASSERT_EQ(waiting.size(), 1u);
  display.request_close(waiting.front());
  ASSERT_TRUE(support::wait_until([&] { return display.windows_titled(titled("late.pdf")).empty(); }));
  mount.release();
  const std::string label = label_of(instance.standard_error(), "late.pdf");
  ASSERT_FALSE(label.empty()) << instance.standard_error();
  EXPECT_TRUE(support::await_events(instance, "file request dropped: " + label + " closed"))
      << instance.standard_error();
  const std::string told = instance.standard_error();
  EXPECT_EQ(support::count_events(told, "file stub served to " + label), 0u);
  for (const std::string& event : support::events_beginning(told, "file bytes served: ")) {
    EXPECT_EQ(event.find(" to " + label + " as "), std::string::npos) << event;
  }
  EXPECT_TRUE(instance.running());
}

}  // namespace
