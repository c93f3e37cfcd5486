// The engine's viewer speaks the program's language: its toolbar is the same
// Turkish one whatever the locale, and only the configuration's language
// changes it.
#include <gtest/gtest.h>
#include <locale.h>
#include <signal.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "paths.hpp"
#include "process.hpp"
#include "x11.hpp"

namespace {

using namespace std::chrono_literals;

// The viewer's toolbar is the top row of its window, this many pixels high.
constexpr int kToolbarHeight = 32;

using Strip = std::vector<support::Pixel>;

Strip toolbar_of(const support::Image& screen) {
  return Strip(screen.pixels.begin(), screen.pixels.begin() + kToolbarHeight * screen.width);
}

bool same(const Strip& a, const Strip& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
  }
  return true;
}

std::size_t differing(const Strip& a, const Strip& b) {
  std::size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    count += a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b;
  }
  return count;
}

class ViewerLanguage : public ::testing::Test {
 protected:
  // The toolbar of the viewer showing the sample PDF, in a program started
  // under the locale `lang`, once the page is drawn and the toolbar has
  // stopped changing. The program is ended before the next one starts, so
  // that each run is an instance of its own.
  std::optional<Strip> toolbar_under(const std::string& lang, std::optional<std::string> language = std::nullopt) {
    // LC_ALL and LANGUAGE would win over LANG.
    std::vector<std::pair<std::string, std::string>> env = {{"LANG", lang}, {"LC_ALL", ""}, {"LANGUAGE", ""}};
    std::string binary = support::vellix_binary();
    if (language) {
      binary = support::switched_vellix_binary();
      env.emplace_back("VELLIX_TEST_LANGUAGE", *language);
    }
    support::Process vellix({{binary, pdf}, env, {}});
    std::vector<support::WindowInfo> found;
    // A cold start, and the first under a new locale: on a busy machine it
    // may take far longer than usual.
    const bool drawn = support::wait_until(
        [&] {
          found = display.windows_titled(title);
          return !found.empty() && display.capture(found[0]).count(support::kSampleColour) > 20000;
        },
        90s);
    EXPECT_TRUE(drawn) << lang << ": " << vellix.standard_error();
    if (!drawn) return std::nullopt;
    // Settled: the same in ten looks in a row, half a second at the least.
    Strip last;
    int unchanged = 0;
    const bool settled = support::wait_until([&] {
      Strip now = toolbar_of(display.capture(found[0]));
      unchanged = same(now, last) ? unchanged + 1 : 0;
      last = std::move(now);
      return unchanged >= 10;
    });
    EXPECT_TRUE(settled) << lang;
    vellix.signal(SIGTERM);
    EXPECT_TRUE(vellix.wait_for_exit(20s));
    if (!settled) return std::nullopt;
    return last;
  }

  support::Display display;
  support::TempDir dir;
  const std::string pdf = support::make_sample_pdf(dir, "a.pdf");
  const std::string title = "a.pdf — Vellix";
};

TEST_F(ViewerLanguage, TheToolbarIsTurkishUnderEveryLocale) {
  // Without the Turkish locale both runs would be under C, and alike for
  // that alone.
  locale_t turkish = newlocale(LC_ALL_MASK, "tr_TR.UTF-8", nullptr);
  ASSERT_NE(turkish, nullptr) << "the locale tr_TR.UTF-8 is not generated (scripts/install-deps.sh --tests does it)";
  freelocale(turkish);

  const std::optional<Strip> under_c = toolbar_under("C.UTF-8");
  const std::optional<Strip> under_turkish = toolbar_under("tr_TR.UTF-8");
  // The control: a configuration in English, under the Turkish locale.
  const std::optional<Strip> in_english = toolbar_under("tr_TR.UTF-8", "en");
  ASSERT_TRUE(under_c && under_turkish && in_english);
  EXPECT_TRUE(same(*under_c, *under_turkish)) << differing(*under_c, *under_turkish) << " pixels differ";
  EXPECT_FALSE(same(*in_english, *under_turkish)) << "the control's toolbar is the Turkish one";
}

}  // namespace
