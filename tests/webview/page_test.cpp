// The program's own page in the real engine before any document is shown:
// its elements and texts, its colours in both schemes, its fit at small and
// large sizes, and how it looks on the screen.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "commands.hpp"
#include "document_window.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace {

using nlohmann::json;

// The same colour as the rgb(20, 163, 168) of the buttons in the rules table below; the two must
// change together.
constexpr support::Pixel kAccent{20, 163, 168};

// GoogleTest makes a new fixture for each test, and with it a new session, so the window a test
// opens is labelled pdf-0 again.
class Page : public ::testing::Test {
 protected:
  void open_empty_window() {
    // No path is given, so the window opens without a document.
    host::open_document_window(session.handle(), std::nullopt);
    // The about card's site comes from the shell once the page's script runs.
    ASSERT_TRUE(session.wait_for("pdf-0", "document.getElementById('open-btn') && "
                                          "document.getElementById('site-link').textContent"));
  }

  support::WebSession session{{{}, {}, {}, host::dispatch_command}};
};

// Compares the page's whole list of ids, not just the listed ones: a repeated id would appear
// twice and an unlisted one would be extra, and either makes the lists differ.
TEST_F(Page, HasEachElementOnceWithItsText) {
  open_empty_window();
  struct Element {
    const char* id;
    json text;  // null: not compared, the element holds others
    bool shown;
  };
  const Element elements[] = {
      {"empty", nullptr, true},
      {"open-btn", "PDF Aç", true},
      {"hint", "Ctrl+O \u2014 veya dosyayı bu pencereye sürükleyin", true},
      {"error", "", false},
      {"viewer-box", "", false},
      {"about-btn", "ⓘ", true},
      {"about-overlay", nullptr, false},
      {"about-card", nullptr, false},
      {"about-close", "Kapat", false},
      {"site-link", "vellix.app", false},
  };
  json expected_ids = json::array();
  for (const Element& e : elements) expected_ids.push_back(e.id);
  // Both sides are sorted, so the order of the table and of the page does not matter. For plain
  // ASCII ids the script's sort and this one agree.
  std::sort(expected_ids.begin(), expected_ids.end());
  EXPECT_EQ(session.eval("pdf-0", "return [...document.querySelectorAll('[id]')].map((e) => e.id).sort();"),
            expected_ids);

  for (const Element& e : elements) {
    SCOPED_TRACE(e.id);
    // An element has no client rects when it or an ancestor is not displayed, so this also catches
    // a button inside a hidden card. textContent ignores visibility, which is why "Kapat" can be
    // compared while it is hidden.
    const json got = session.eval("pdf-0", "const e = document.getElementById(" + json(e.id).dump() +
                                               ");\n"
                                               "return { text: e.textContent, shown: e.getClientRects().length > 0 };");
    if (!e.text.is_null()) {
      EXPECT_EQ(got["text"], e.text);
    }
    EXPECT_EQ(got["shown"], e.shown);
  }

  // The headings and version lines are gathered as lists, so the one-element lists expected here
  // also prove that the card has exactly one of each.
  EXPECT_EQ(session.eval("pdf-0",
                         "const card = document.getElementById('about-card');\n"
                         "return [document.title, document.documentElement.lang,\n"
                         "        document.getElementById('about-btn').title,\n"
                         "        [...card.querySelectorAll('h1')].map((e) => e.textContent),\n"
                         "        [...card.querySelectorAll('.ver')].map((e) => e.textContent)];"),
            json({"Vellix", "tr", "Hakkında (F1)", {"Vellix"}, {"Sürüm 1.1.0"}}));
  // Served as the configuration says: no policy header of its own.
  EXPECT_EQ(session.eval("pdf-0", "return (await fetch('index.html')).headers.get('content-security-policy');"),
            nullptr);
}

// The window's page fills it: nothing scrolls, however small or large.
TEST_F(Page, FitsWithoutScrollingAtSmallAndLargeSizes) {
  open_empty_window();
  GList* toplevels = gtk_window_list_toplevels();
  // With a second toplevel the resize below could go to the wrong window.
  ASSERT_EQ(g_list_length(toplevels), 1u);
  GtkWindow* window = GTK_WINDOW(toplevels->data);
  // Frees the list but not the windows in it, so the pointer taken above stays usable.
  g_list_free(toplevels);

  for (const auto& [width, height] : {std::pair{420, 320}, std::pair{2400, 1700}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    // The resize takes effect later, so the page's own inner size is awaited; measuring at once
    // could still see the old layout.
    gtk_window_set_default_size(window, width, height);
    ASSERT_TRUE(session.wait_for("pdf-0", "innerWidth === " + std::to_string(width) +
                                              " && innerHeight === " + std::to_string(height)));
    // Hidden overflow alone would pass even if content were cut off, so the content's size is
    // compared with the visible size too. A client width equal to innerWidth means no scroll bar
    // takes up room.
    EXPECT_EQ(session.eval("pdf-0",
                           "const fits = (e) => e.scrollWidth <= e.clientWidth && e.scrollHeight <= e.clientHeight;\n"
                           "const root = document.documentElement;\n"
                           "return [fits(root), fits(document.body), root.clientWidth === innerWidth,\n"
                           "        getComputedStyle(root).overflow, getComputedStyle(document.body).overflow];"),
              json({true, true, true, "hidden", "hidden"}));
  }
}

TEST_F(Page, ShowsTheOpenButtonInTheAccentColour) {
  open_empty_window();
  support::Display display;
  // Kept outside the lambda so that a failure can report the last count.
  std::size_t accent = 0;
  // The page can be ready before its pixels are on the screen, so the capture is repeated. Unless
  // exactly one window has the title, the count is 0 and the next round tries again.
  EXPECT_TRUE(session.poll_until([&] {
    auto windows = display.windows_titled("Vellix");
    accent = windows.size() == 1 ? display.capture(windows[0]).count(kAccent, 2) : 0;
    return accent >= 500;
  })) << accent << " pixels in the accent colour";
}

// The colours of the main rules, in the light and in the dark scheme.
class PageColours : public Page, public ::testing::WithParamInterface<bool> {};

TEST_P(PageColours, FollowTheScheme) {
  const bool dark = GetParam();
  // The setting belongs to the whole process, so both runs set it explicitly instead of relying on
  // what an earlier one left. It is set before the window opens, so the page starts in the scheme
  // under test.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
  open_empty_window();
  // If the page had not taken up the scheme, every comparison below would use the wrong column, so
  // the test stops here.
  ASSERT_EQ(session.eval("pdf-0", "return matchMedia('(prefers-color-scheme: dark)').matches;"), dark);

  struct Rule {
    const char* selector;
    const char* property;
    const char* light;
    const char* dark;
  };
  // The three buttons keep one colour in both schemes, while the texts and backgrounds change.
  const Rule rules[] = {
      {"body", "background-color", "rgb(243, 243, 243)", "rgb(32, 32, 32)"},
      {"body", "color", "rgb(51, 51, 51)", "rgb(221, 221, 221)"},
      {"#error", "color", "rgb(198, 40, 40)", "rgb(239, 154, 154)"},
      {"#about-card", "background-color", "rgb(255, 255, 255)", "rgb(43, 43, 43)"},
      {"#about-card", "color", "rgb(51, 51, 51)", "rgb(221, 221, 221)"},
      {"#open-btn", "background-color", "rgb(20, 163, 168)", "rgb(20, 163, 168)"},
      {"#about-btn", "background-color", "rgb(20, 163, 168)", "rgb(20, 163, 168)"},
      {"#about-close", "background-color", "rgb(20, 163, 168)", "rgb(20, 163, 168)"},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(testing::Message() << rule.selector << " " << rule.property);
    // The engine reports computed colours in this rgb() form however the style sheet writes them,
    // so plain text comparison works. The hidden card has computed colours as well.
    EXPECT_EQ(session.eval("pdf-0", "return getComputedStyle(document.querySelector(" + json(rule.selector).dump() +
                                        ")).getPropertyValue(" + json(rule.property).dump() + ");"),
              dark ? rule.dark : rule.light);
  }
}

// Becomes the last part of the test's name, as in Schemes/PageColours.FollowTheScheme/Dark.
std::string scheme_name(const ::testing::TestParamInfo<bool>& scheme) {
  return scheme.param ? "Dark" : "Light";
}

INSTANTIATE_TEST_SUITE_P(Schemes, PageColours, ::testing::Bool(), scheme_name);

// The about card shows the version and the site of the configuration the
// shell started with, whatever they are: the site by its host alone.
struct PackageCase {
  // Used as the test's name suffix, so it must be unique and made of letters and digits.
  const char* name;
  const char* version;
  const char* homepage;
  const char* site;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct; without it a failure would print raw bytes.
void PrintTo(const PackageCase& c, std::ostream* out) { *out << c.name; }

// Not derived from Page, whose session is already started when the test body runs; here the
// configuration depends on the parameter and must come first.
class PageAboutCard : public ::testing::TestWithParam<PackageCase> {};

TEST_P(PageAboutCard, ShowsTheVersionAndSiteOfTheConfiguration) {
  const PackageCase& c = GetParam();
  json configuration = json::parse(support::program_configuration());
  configuration["package"]["version"] = c.version;
  configuration["package"]["homepage"] = c.homepage;
  support::WebSession session{{{}, configuration.dump(), {}, host::dispatch_command}};
  host::open_document_window(session.handle(), std::nullopt);
  // The link's text is filled in by the page's script, so text in it shows that the shell's answer
  // has arrived.
  ASSERT_TRUE(session.wait_for("pdf-0", "document.getElementById('site-link').textContent"));
  EXPECT_EQ(session.eval("pdf-0", "return [document.querySelector('#about-card .ver').textContent,\n"
                                  "        document.getElementById('site-link').textContent];"),
            json({std::string("Sürüm ") + c.version, c.site}));
}

INSTANTIATE_TEST_SUITE_P(
    Packages, PageAboutCard,
    ::testing::Values(PackageCase{"AddressWithAPath", "7.8.9", "https://ornek.example/yol/sayfa?q=1", "ornek.example"},
                      PackageCase{"AddressWithAPort", "10.20.30", "http://www.ornek.example:8080", "www.ornek.example"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
