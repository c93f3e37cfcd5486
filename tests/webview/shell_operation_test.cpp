// The shell's own operations asked for by a page with grants the program
// does not make, and settings of the application that change what its
// pages get.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "settle_script.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace {

using nlohmann::json;
using support::settle_script;

// A grant the program does not make, for the shell operation that reads the
// most arguments of the page.
constexpr const char* kWindowCreation =
    R"({"capabilities":[{"identifier":"t","windows":["*"],"origins":"local","permissions":["default","window.create"]}]})";

constexpr std::array kPages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
};

TEST(BridgeShellOperation, RejectsArgumentsOfTheWrongTypeAndGoesOn) {
  support::WebSession session{{kPages, {}, kWindowCreation, {}}};
  shell::WindowOptions options;
  options.label = "w";
  ASSERT_TRUE(session.handle().create_window(options));
  ASSERT_TRUE(session.wait_for("w", "window.__SHELL__"));
  for (const char* arguments : {"{ label: 5 }", "{ label: 'x', title: 5 }", "{ label: 'x', start_page: ['a'] }"}) {
    SCOPED_TRACE(arguments);
    const json got = session.eval("w", settle_script("__SHELL__.createWindow(" + std::string(arguments) + ")"));
    EXPECT_EQ(got["state"], "rejected");
    EXPECT_TRUE(got["value"].is_string() &&
                got["value"].get<std::string>().starts_with("invalid arguments for command \"shell:window.create\""))
        << got;
  }
  EXPECT_EQ(session.eval("w", settle_script("__SHELL__.createWindow({ label: 'x', title: 'İkinci' })")),
            json({{"state", "fulfilled"}, {"value", nullptr}}));
  support::Display display;
  EXPECT_TRUE(session.spin_until([&] { return display.windows_titled("İkinci").size() == 1; }));
}

// A window whose page closes it through the shell, while another stays. (The
// other page may set its title, to tell the test when the close is over.)
TEST(BridgeShellOperation, APageMayCloseItsOwnWindowFromItsCall) {
  constexpr const char* kClosing =
      R"({"capabilities":[{"identifier":"t","windows":["*"],"origins":"local","permissions":["default","window.close","window.set-title"]}]})";
  support::WebSession session{{kPages, {}, kClosing, {}}};
  support::Display display;
  for (const char* label : {"kapanan", "kalan"}) {
    shell::WindowOptions options;
    options.label = label;
    options.title = label;
    ASSERT_TRUE(session.handle().create_window(options));
    ASSERT_TRUE(session.wait_for(label, "window.__SHELL__"));
  }
  EXPECT_EQ(session.eval("kapanan", "__SHELL__.currentWindow().close(); return 'asked';"), "asked");
  EXPECT_TRUE(session.spin_until([&] { return display.windows_titled("kapanan").empty(); }));
  // The other page's answer comes after all that the close asked of the
  // shell, and a title it sets reaches the X server after all that the close
  // asked of it: once the title shows, the window has outlived the close.
  EXPECT_EQ(session.eval("kalan", "return await __SHELL__.currentWindow().label();"), "kalan");
  session.eval("kalan", "await __SHELL__.currentWindow().setTitle('kalan — sınandı'); return null;");
  EXPECT_TRUE(session.spin_until([&] { return display.windows_titled("kalan — sınandı").size() == 1; }));
  EXPECT_EQ(display.windows().size(), 1u);
}

// Settings of the application that change what its pages get; each case
// runs in a process of its own, as the shell starts once per process.
struct SettingsCase {
  const char* name;
  bool script_api;
  bool freeze_prototype;
  const char* seen;
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class PageSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(PageSettings, AreHonoured) {
  const SettingsCase& c = GetParam();
  json configuration = json::parse(support::program_configuration());
  configuration["security"]["script_api"] = c.script_api;
  configuration["security"]["freeze_prototype"] = c.freeze_prototype;
  support::WebSession session{{kPages, configuration.dump(), {}, {}}};
  shell::WindowOptions options;
  options.label = "w";
  ASSERT_TRUE(session.handle().create_window(options));
  ASSERT_TRUE(session.wait_for("w", "location.protocol === 'app:'"));
  EXPECT_EQ(session.eval(
                "w", "return typeof window.__SHELL__ + (Object.isFrozen(Object.prototype) ? ', frozen' : ', not frozen');"),
            c.seen);
}

INSTANTIATE_TEST_SUITE_P(Configured, PageSettings,
                         ::testing::Values(SettingsCase{"Default", true, false, "object, not frozen"},
                                           SettingsCase{"Frozen", true, true, "object, frozen"},
                                           SettingsCase{"NoApi", false, false, "undefined, not frozen"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
