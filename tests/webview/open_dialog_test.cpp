// The open dialog, asked for by the page in the real engine with the
// program's own commands: its one file type, what cancelling and choosing
// give, several dialogs at once, and the keys that ask for it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "document_window.hpp"
#include "gtk/local_path.hpp"
#include "paths.hpp"
#include "process.hpp"
#include "web_session.hpp"
#include "x11.hpp"

namespace {

using nlohmann::json;

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

// The open dialogs on show: GTK's own chooser windows, as there is no portal.
std::vector<GtkWindow*> open_dialogs() {
  std::vector<GtkWindow*> found;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    auto* window = GTK_WINDOW(item->data);
    if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_visible(GTK_WIDGET(window))) found.push_back(window);
  }
  g_list_free(toplevels);
  return found;
}

// The names of the dialog's file types, and whether the first offers `name`.
std::vector<std::string> filter_names(GtkWindow* dialog) {
  std::vector<std::string> names;
  GListModel* filters = gtk_file_chooser_get_filters(GTK_FILE_CHOOSER(dialog));
  for (guint i = 0; i < g_list_model_get_n_items(filters); ++i) {
    auto* filter = GTK_FILE_FILTER(g_list_model_get_item(filters, i));
    names.emplace_back(gtk_file_filter_get_name(filter));
    g_object_unref(filter);
  }
  g_object_unref(filters);
  return names;
}

bool offers(GtkWindow* dialog, const char* file_name) {
  GListModel* filters = gtk_file_chooser_get_filters(GTK_FILE_CHOOSER(dialog));
  auto* filter = GTK_FILTER(g_list_model_get_item(filters, 0));
  GFileInfo* info = g_file_info_new();
  g_file_info_set_display_name(info, file_name);
  g_file_info_set_content_type(info, "application/octet-stream");
  const bool matches = gtk_filter_match(filter, info);
  g_object_unref(info);
  g_object_unref(filter);
  g_object_unref(filters);
  return matches;
}

void cancel(GtkWindow* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); }

GtkWidget* find_chooser_widget(GtkWidget* widget) {
  if (g_type_is_a(G_OBJECT_TYPE(widget), g_type_from_name("GtkFileChooserWidget"))) return widget;
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GtkWidget* found = find_chooser_widget(child)) return found;
  }
  return nullptr;
}

// Whether the dialog's selection is the file at `path`.
bool selects(GtkWindow* dialog, const std::string& path) {
  GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
  char* selected = file != nullptr ? g_file_get_path(file) : nullptr;
  const bool same = selected != nullptr && path == selected;
  g_free(selected);
  if (file != nullptr) g_object_unref(file);
  return same;
}

G_GNUC_END_IGNORE_DEPRECATIONS

class OpenDialog : public ::testing::Test {
 protected:
  void open_windows(int count) {
    ASSERT_TRUE(support::open_empty_document_windows(session, count));
  }

  // Waits until `count` dialogs are on show and gives them, oldest first.
  std::vector<GtkWindow*> await_dialogs(std::size_t count) {
    std::vector<GtkWindow*> dialogs;
    EXPECT_TRUE(session.spin_until([&] { return (dialogs = open_dialogs()).size() == count; }));
    return dialogs;
  }

  // Calls pick_pdf from the page; its answer lands in window.picked.
  void start_pick(const std::string& label) {
    session.eval(label, "window.picked = undefined;\n"
                        "__SHELL__.invoke('pick_pdf').then((value) => { window.picked = { value }; });\n"
                        "return null;");
  }

  json picked(const std::string& label) {
    json answer;
    EXPECT_TRUE(session.spin_until([&] {
      answer = session.eval(label, "return window.picked ?? null;");
      return !answer.is_null();
    }));
    return answer.is_object() ? answer["value"] : json("unanswered");
  }

  std::string title(const std::string& label) {
    return session.eval(label, "return await __SHELL__.currentWindow().title();").get<std::string>();
  }

  // Selects `path` in the dialog, as a user would, once its folder has been
  // read, and accepts it.
  void choose(GtkWindow* dialog, const std::string& path) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    // What typing a path does: the chooser's location field opens with it.
    GtkWidget* chooser = find_chooser_widget(GTK_WIDGET(dialog));
    ASSERT_NE(chooser, nullptr);
    g_signal_emit_by_name(chooser, "location-popup", path.c_str());
    EXPECT_TRUE(session.spin_until([&] { return selects(dialog, path); }));
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }

  support::WebSession session{{{}, {}, {}, host::dispatch_command}};
  support::TempDir dir;
};

TEST_F(OpenDialog, OffersOnlyPdfFilesAndCancelLeavesThePageAsItWas) {
  open_windows(1);
  const std::string before = session.eval("pdf-0", "return document.body.innerHTML;");
  start_pick("pdf-0");
  auto dialogs = await_dialogs(1);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(filter_names(dialogs[0]), std::vector<std::string>{"PDF Belgesi"});
  EXPECT_TRUE(offers(dialogs[0], "a.pdf"));
  EXPECT_TRUE(offers(dialogs[0], "B.PDF"));
  EXPECT_FALSE(offers(dialogs[0], "c.txt"));
  EXPECT_FALSE(offers(dialogs[0], "pdf"));
  cancel(dialogs[0]);
  EXPECT_EQ(picked("pdf-0"), nullptr);
  // The page has its answer; the answer to a call after it comes after all
  // that the cancel asked of the shell.
  EXPECT_EQ(title("pdf-0"), "Vellix");
  EXPECT_EQ(session.eval("pdf-0", "return document.body.innerHTML;"), before);
}

TEST_F(OpenDialog, AChosenPathComesBackUnchangedAndIsShown) {
  open_windows(1);
  const std::string pdf = support::make_sample_pdf(dir, "Yeni klasör/Çalışma ğüşıöç İ.pdf");
  start_pick("pdf-0");
  auto dialogs = await_dialogs(1);
  ASSERT_EQ(dialogs.size(), 1u);
  choose(dialogs[0], pdf);
  EXPECT_EQ(picked("pdf-0"), pdf);

  // The open button does the same, and the page shows the choice.
  session.eval("pdf-0", "document.getElementById('open-btn').click(); return null;");
  dialogs = await_dialogs(1);
  ASSERT_EQ(dialogs.size(), 1u);
  choose(dialogs[0], pdf);
  EXPECT_TRUE(session.spin_until([&] { return title("pdf-0") == "Çalışma ğüşıöç İ.pdf — Vellix"; }));
}

// File names are bytes: a choice in a folder named in Latin-1 comes back as
// its path text, a file: URI that keeps the bytes, and is shown with the
// system's display name of the file.
TEST_F(OpenDialog, ALegacyNameComesBackWholeAndIsShown) {
  open_windows(1);
  const std::string pdf = support::make_sample_pdf(dir, "belgeler-\xe9/se\xe7ilen.pdf");
  session.eval("pdf-0", "document.getElementById('open-btn').click(); return null;");
  auto dialogs = await_dialogs(1);
  ASSERT_EQ(dialogs.size(), 1u);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GFile* file = g_file_new_for_path(pdf.c_str());
  gtk_file_chooser_set_file(GTK_FILE_CHOOSER(dialogs[0]), file, nullptr);
  g_object_unref(file);
  EXPECT_TRUE(session.spin_until([&] { return selects(dialogs[0], pdf); }));
  gtk_dialog_response(GTK_DIALOG(dialogs[0]), GTK_RESPONSE_ACCEPT);
  G_GNUC_END_IGNORE_DEPRECATIONS
  EXPECT_TRUE(session.spin_until([&] { return title("pdf-0") == "se\uFFFDilen.pdf — Vellix"; })) << title("pdf-0");
  EXPECT_TRUE(session.wait_for("pdf-0", "document.querySelector('#viewer-box embed') !== null"));
}

TEST_F(OpenDialog, TwoDialogsAtOnceEachLoadsItsChoiceAndNothingWaitsMeanwhile) {
  open_windows(2);
  const std::string a = support::make_sample_pdf(dir, "a.pdf");
  const std::string b = support::make_sample_pdf(dir, "b.pdf");
  const std::string c = support::make_sample_pdf(dir, "c.pdf");
  session.eval("pdf-0", "openDialog(); openDialog(); return null;");
  auto dialogs = await_dialogs(2);
  ASSERT_EQ(dialogs.size(), 2u);

  // While both are open, every window's commands are answered and a drop loads.
  for (const std::string label : {"pdf-0", "pdf-1"}) {
    EXPECT_EQ(session.eval(label, "return await __SHELL__.invoke('check_file', { path: " + json(a).dump() + " });"),
              nullptr);
  }
  session.handle().emit("drag-drop", {{"paths", {c}}}, "pdf-1");
  EXPECT_TRUE(session.spin_until([&] { return title("pdf-1") == "c.pdf — Vellix"; }));

  choose(dialogs[1], b);
  EXPECT_TRUE(session.spin_until([&] { return title("pdf-0") == "b.pdf — Vellix"; }));
  EXPECT_EQ(open_dialogs().size(), 1u);
  choose(dialogs[0], a);
  EXPECT_TRUE(session.spin_until([&] { return title("pdf-0") == "a.pdf — Vellix"; }));
  EXPECT_TRUE(open_dialogs().empty());
  EXPECT_EQ(title("pdf-1"), "c.pdf — Vellix");
}

// A choice or a dropped item in a remote location has no local path, and
// counts as no choice.
TEST(LocalPath, IsNoneForARemoteLocation) {
  for (const char* uri : {"https://example.org/a.pdf", "sftp://host/home/u/a.pdf"}) {
    GFile* file = g_file_new_for_uri(uri);
    EXPECT_EQ(shell::local_path_of(file), std::nullopt) << uri;
    g_object_unref(file);
  }
  GFile* local = g_file_new_for_path("/tmp/Türkçe ad.pdf");
  EXPECT_EQ(shell::local_path_of(local), std::optional<std::string>("/tmp/Türkçe ad.pdf"));
  g_object_unref(local);
}

// Real key presses, sent through the X server to the focused window.
TEST_F(OpenDialog, CtrlOInEveryFormAsksForTheDialogAndNothingElse) {
  open_windows(1);
  support::Display display;
  const auto windows = display.windows_titled("Vellix");
  ASSERT_EQ(windows.size(), 1u);
  const std::string window = std::to_string(windows[0].id);
  // Runs after the page's own listener, and sees what it did to the key.
  session.eval("pdf-0", "window.prevented = [];\n"
                        "addEventListener('keydown', (event) => {\n"
                        "  if (event.key.toLowerCase() === 'o') prevented.push([event.key, event.defaultPrevented]);\n"
                        "});\n"
                        "return null;");
  const struct {
    const char* name;
    std::vector<std::string> keys;
  } cases[] = {
      {"Ctrl+O", {"ctrl+o"}},
      {"Ctrl+Shift+O", {"ctrl+shift+o"}},
      {"Ctrl+O with Caps Lock", {"Caps_Lock", "ctrl+o", "Caps_Lock"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> command = {"/usr/bin/xdotool", "windowfocus", "--sync", window, "key", "--clearmodifiers"};
    command.insert(command.end(), c.keys.begin(), c.keys.end());
    support::Process xdotool({command, {}, {}});
    EXPECT_TRUE(session.spin_until([&] { return !xdotool.running(); }));
    auto dialogs = await_dialogs(1);
    ASSERT_EQ(dialogs.size(), 1u);
    cancel(dialogs[0]);
    EXPECT_TRUE(session.spin_until([] { return open_dialogs().empty(); }));
  }
  EXPECT_EQ(session.eval("pdf-0", "return prevented;"), json::array({json::array({"o", true}), json::array({"O", true}), json::array({"O", true})}));
  EXPECT_EQ(title("pdf-0"), "Vellix");
}

}  // namespace
