// The page's colours as the desktop asks for them, in the whole program: its
// scheme follows the desktop's settings, and the about card shows over the
// dimmed window in either scheme.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;
using support::await_colour;
using support::Pixel;
using support::Process;

// A stand-in for the desktop's settings portal (fake_portal.cpp).
constexpr const char* kFakePortal = HELPER_PROGRAM;

constexpr Pixel kAccent{0x14, 0xa3, 0xa8};
constexpr Pixel kLightBackground{0xf3, 0xf3, 0xf3};
constexpr Pixel kDarkBackground{0x20, 0x20, 0x20};

Process launch(std::vector<std::pair<std::string, std::string>> env) {
  return Process({{support::vellix_binary()}, std::move(env), {}});
}

class Appearance : public ::testing::Test {
 protected:
  support::Display display;
  support::TempDir dir;
};

// The page's scheme follows the desktop: the appearance setting of a portal
// where one runs, GTK's own dark preference otherwise.
struct SchemeCase {
  const char* name;
  int portal_scheme;  // -1: no portal on the bus
  bool gtk_prefers_dark;
  Pixel background;
};

void PrintTo(const SchemeCase& scheme, std::ostream* out) {
  *out << scheme.name;
}

class ColourScheme : public Appearance, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(ColourScheme, FollowsTheDesktop) {
  const SchemeCase& scheme = GetParam();
  std::vector<std::pair<std::string, std::string>> env;
  if (scheme.gtk_prefers_dark) {
    std::string config = dir.path() + "/config";
    dir.write("config/gtk-4.0/settings.ini", "[Settings]\ngtk-application-prefer-dark-theme=1\n");
    env.emplace_back("XDG_CONFIG_HOME", config);
  }
  std::optional<Process> bus;
  std::optional<Process> portal;
  if (scheme.portal_scheme >= 0) {
    bus.emplace(support::ProcessOptions{{"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}, {}});
    std::string address;
    ASSERT_TRUE(support::wait_until([&] { return !(address = bus->standard_output()).empty() && address.back() == '\n'; }));
    address.pop_back();
    env.emplace_back("DBUS_SESSION_BUS_ADDRESS", address);
    portal.emplace(support::ProcessOptions{{kFakePortal, std::to_string(scheme.portal_scheme)}, env, {}});
    ASSERT_TRUE(support::wait_until([&] { return portal->standard_output() == "ready\n"; }));
  }
  Process vellix = launch(env);
  ASSERT_TRUE(support::await_window_titled(display, "Vellix")) << vellix.standard_error();
  EXPECT_TRUE(await_colour(display, "Vellix", scheme.background, 500000)) << scheme.name;
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, ColourScheme,
    ::testing::Values(SchemeCase{"NoPreference", -1, false, kLightBackground},
                      SchemeCase{"GtkPrefersDark", -1, true, kDarkBackground},
                      SchemeCase{"PortalPrefersDark", 1, false, kDarkBackground},
                      SchemeCase{"PortalPrefersLightOverGtk", 2, true, kLightBackground},
                      SchemeCase{"PortalWithoutPreferenceLeavesGtk", 0, true, kDarkBackground}),
    [](const auto& test) { return std::string(test.param.name); });

// The about card, opened with F1 as a user would, in either scheme: its own
// background, and the accent of its close button on the dimmed window.
struct CardCase {
  const char* name;
  bool dark;
  Pixel card;
};

void PrintTo(const CardCase& c, std::ostream* out) { *out << c.name; }

class AboutCard : public Appearance, public ::testing::WithParamInterface<CardCase> {};

TEST_P(AboutCard, ShowsOverTheDimmedWindow) {
  const CardCase& c = GetParam();
  std::vector<std::pair<std::string, std::string>> env;
  if (c.dark) {
    dir.write("config/gtk-4.0/settings.ini", "[Settings]\ngtk-application-prefer-dark-theme=1\n");
    env.emplace_back("XDG_CONFIG_HOME", dir.path() + "/config");
  }
  Process vellix = launch(env);
  auto window = support::await_window_titled(display, "Vellix");
  ASSERT_TRUE(window) << vellix.standard_error();
  ASSERT_TRUE(await_colour(display, "Vellix", kAccent, 500));
  const std::size_t card_before = display.capture(*window).count(c.card, 2);
  Process key({{"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(window->id), "key", "F1"}, {}, {}});
  EXPECT_EQ(key.wait_for_exit(10s), 0);
  // The card is about 340 by 300 pixels; only its button keeps the accent.
  EXPECT_TRUE(support::wait_until([&] {
    const support::Image screen = display.capture(*window);
    return screen.count(c.card, 2) > card_before + 50000 && screen.count(kAccent) > 500;
  }));
  const support::Image screen = display.capture(*window);
  EXPECT_GT(screen.count(c.card, 2), 50000u);
  EXPECT_GT(screen.count(kAccent), 500u);
  EXPECT_LT(screen.count(kAccent), 5000u);
}

INSTANTIATE_TEST_SUITE_P(Schemes, AboutCard,
                         ::testing::Values(CardCase{"Light", false, {0xff, 0xff, 0xff}},
                                           CardCase{"Dark", true, {0x2b, 0x2b, 0x2b}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
