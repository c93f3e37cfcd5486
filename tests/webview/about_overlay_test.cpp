// The about overlay in the real engine, driven by real clicks and keys through
// the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "about_overlay.hpp"

namespace {

using nlohmann::json;
using support::AboutOverlay;

// The steps share one window, and each starts from the state the step before left, so their order
// matters: F1 opens the closed overlay, and F1 again closes it. The last point is (1123, 793),
// near the bottom right corner of the 1150 by 820 window.
TEST_F(AboutOverlay, OpensAndClosesAsTheUserAsks) {
  const struct {
    const char* step;
    std::function<void(AboutOverlay&)> act;
    bool open;
  } steps[] = {
      {"Escape while closed", [](AboutOverlay& t) { t.press("Escape"); }, false},
      {"the about button", [](AboutOverlay& t) { t.click("#about-btn"); }, true},
      {"a click on the heading", [](AboutOverlay& t) { t.click("#about-card h1"); }, true},
      {"a click on the card's text", [](AboutOverlay& t) { t.click("#about-card p"); }, true},
      {"a click on the site link", [](AboutOverlay& t) { t.click("#site-link"); }, true},
      {"the close button", [](AboutOverlay& t) { t.click("#about-close"); }, false},
      {"F1", [](AboutOverlay& t) { t.press("F1"); }, true},
      {"F1 again", [](AboutOverlay& t) { t.press("F1"); }, false},
      {"F1 with Shift", [](AboutOverlay& t) { t.press("shift+F1"); }, true},
      {"Escape", [](AboutOverlay& t) { t.press("Escape"); }, false},
      {"the about button again", [](AboutOverlay& t) { t.click("#about-btn"); }, true},
      {"the dimmed layer", [](AboutOverlay& t) { t.click_at(40, 40); }, false},
      {"F1 once more", [](AboutOverlay& t) { t.press("F1"); }, true},
      // The layer lies over the about button: the click lands on the layer.
      {"where the about button lies", [](AboutOverlay& t) { t.click_at(1150 - 27, 820 - 27); }, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.act(*this);
    // No wait is needed: the step returns only after the page's own listeners have handled its
    // event.
    EXPECT_EQ(is_open(), s.open);
  }
  // The site link found no browser here; the page shows nothing of it.
  EXPECT_EQ(session.eval("pdf-0", "return getComputedStyle(document.getElementById('error')).display;"), "none");
}

TEST_F(AboutOverlay, StaysOpenOverALoadAndWhileTheDialogIsAskedFor) {
  const std::string pdf = support::make_sample_pdf(dir, "a.pdf");
  press("F1");
  ASSERT_TRUE(is_open());
  session.eval("pdf-0", "await loadPdf(" + json(pdf).dump() + "); return null;");
  EXPECT_TRUE(is_open());
  EXPECT_EQ(session.eval("pdf-0", "return getComputedStyle(document.getElementById('viewer-box')).display;"), "grid");

  const int before = calls();
  press("ctrl+o");
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWindow* dialog = nullptr;
  EXPECT_TRUE(session.spin_until([&] {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
      if (GTK_IS_FILE_CHOOSER(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
        dialog = GTK_WINDOW(item->data);
      }
    }
    g_list_free(toplevels);
    return dialog != nullptr;
  }));
  EXPECT_TRUE(is_open());
  if (dialog != nullptr) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  G_GNUC_END_IGNORE_DEPRECATIONS
  // Answered, the page's calls have done all that the cancel leads to: the
  // viewer started for the choice, and the choice.
  EXPECT_EQ(answered_calls_since(before), json::array({"shell:path.next_file_url", "pick_pdf"}));
  EXPECT_TRUE(is_open());
}

}  // namespace
