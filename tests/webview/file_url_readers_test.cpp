// Whom a local file is served to through its file URL, in the real engine:
// the application's page, and only the page of the window that last asked
// for that file's URL; never a frame of another document, and never the
// window itself.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <array>
#include <string>

#include "file_url.hpp"
#include "paths.hpp"
#include "web_session.hpp"

namespace {

using nlohmann::json;

constexpr std::array kPages = {
    support::EmbeddedFile{"/index.html", "<!DOCTYPE html><html><body></body></html>"},
    // Reads the file URL given as its query and tells the page that it runs,
    // then what it got.
    support::EmbeddedFile{"/probe.html", R"(<!DOCTYPE html><script>
      parent.postMessage('ran', '*');
      fetch(decodeURIComponent(location.search.slice(1))).then((response) => response.text()).then(
          (text) => parent.postMessage('read: ' + text, '*'),
          () => parent.postMessage('refused', '*'));
    </script>)"},
};

class FileUrl : public support::FileUrl {
 protected:
  FileUrl() : support::FileUrl(kPages) {}
};

// A frame's script, run in a frame the page makes: it tells the page that it
// runs, then reads the file URL `URL` and reports what it got.
constexpr std::string_view kFrameProbe = R"(<script>
  parent.postMessage('ran', '*');
  fetch('URL').then((response) => response.text()).then(
      (text) => parent.postMessage('read: ' + text, '*'),
      () => parent.postMessage('refused', '*'));
</script>)";

std::string probe_for(const std::string& url) {
  std::string probe(kFrameProbe);
  return probe.replace(probe.find("URL"), 3, url);
}

WebKitWebView* web_view_in(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return WEBKIT_WEB_VIEW(widget);
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (WebKitWebView* found = web_view_in(child)) return found;
  }
  return nullptr;
}

// The web view of the one window on show.
WebKitWebView* shown_web_view() {
  WebKitWebView* view = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr && view == nullptr; item = item->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(item->data))) view = web_view_in(GTK_WIDGET(item->data));
  }
  g_list_free(toplevels);
  return view;
}

// The navigations the engine asks the shell about in `view`, and which of
// them the shell lets through. It decides each within the one emission of
// the engine's question, so once the question is over its answer is known:
// an emission hook sees every question before any handler, and a handler of
// the test's, connected after the shell's own, runs only when the shell's
// let the navigation through.
class NavigationWatch {
 public:
  explicit NavigationWatch(WebKitWebView* view)
      : view_(view),
        signal_(g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW)),
        hook_(g_signal_add_emission_hook(signal_, 0, &NavigationWatch::on_asked, this, nullptr)),
        handler_(g_signal_connect(view, "decide-policy", G_CALLBACK(&NavigationWatch::on_let_through), this)) {}
  NavigationWatch(const NavigationWatch&) = delete;
  NavigationWatch& operator=(const NavigationWatch&) = delete;
  ~NavigationWatch() {
    g_signal_handler_disconnect(view_, handler_);
    g_signal_remove_emission_hook(signal_, hook_);
  }

  void clear() { asked_ = let_through_ = 0; }
  // Whether the shell has refused a navigation since `clear`.
  bool refused() const { return asked_ > let_through_; }

 private:
  static gboolean on_asked(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    auto* self = static_cast<NavigationWatch*>(data);
    if (g_value_get_object(&values[0]) == self->view_ &&
        g_value_get_enum(&values[2]) == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      ++self->asked_;
    }
    return TRUE;
  }

  static gboolean on_let_through(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType type, gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) ++static_cast<NavigationWatch*>(data)->let_through_;
    return FALSE;
  }

  WebKitWebView* view_;
  guint signal_;
  gulong hook_;
  gulong handler_;
  int asked_ = 0;
  int let_through_ = 0;
};

// Makes a frame by `setup` (a script that sets `frame`) and gives what its
// script reported, or "nothing" when no script of it ran: the shell refused
// the frame's navigation, or the frame loaded without running its script.
// A frame's load comes after its script has told that it runs, and the
// page's own message after the load comes after the script's.
std::string frame_report(support::WebSession& session, NavigationWatch& watch, const std::string& setup) {
  watch.clear();
  session.eval("w",
               "window.frameOutcome = undefined;\n"
               "let ran = false;\n"
               "const listener = (event) => {\n"
               "  const said = String(event.data);\n"
               "  if (said === 'ran') ran = true;\n"
               "  else if (said !== 'loaded') frameOutcome = said;\n"
               "  else if (!ran) frameOutcome = 'nothing';\n"
               "  if (frameOutcome !== undefined) removeEventListener('message', listener);\n"
               "};\n"
               "addEventListener('message', listener);\n"
               "const frame = document.createElement('iframe');\n" + setup +
                   "\nframe.addEventListener('load', () => postMessage('loaded', '*'));\n"
                   "window.probeFrame = frame;\n"
                   "document.body.appendChild(frame);\n"
                   "return null;");
  json outcome;
  EXPECT_TRUE(session.spin_until([&] {
    if (watch.refused()) {
      outcome = "nothing";
      return true;
    }
    outcome = session.eval("w", "return window.frameOutcome ?? null;");
    return !outcome.is_null();
  }));
  session.eval("w", "probeFrame.remove(); return null;");
  return outcome.is_string() ? outcome.get<std::string>() : "unsettled";
}

// Who may read a local file through its URL, in the real engine. The page's
// own reads carry its origin; a frame's own load carries nothing, and shows
// the file as data; whatever else asks is refused or never loads.
TEST_F(FileUrl, AnswersTheApplicationsPageAndNoOtherDocument) {
  const std::string secret = dir.write("gizli.txt", "parola");
  const std::string url = "app-file://localhost/" + support::encode_uri_component(secret);
  const std::string web_page = dir.write("sayfa.html", probe_for(url));
  const std::string web_page_url = "app-file://localhost/" + support::encode_uri_component(web_page);
  struct Case {
    const char* requester;
    std::string setup;
    const char* outcome;
  };
  const Case cases[] = {
      {"the application's page reads it", "", "read: parola"},
      {"a data: frame of the page", "frame.src = 'data:text/html,' + encodeURIComponent(" + json(probe_for(url)).dump() + ");",
       "nothing"},
      {"a srcdoc frame of the page", "frame.srcdoc = " + json(probe_for(url)).dump() + ";", "nothing"},
      {"a blob: frame of the page",
       "frame.src = URL.createObjectURL(new Blob([" + json(probe_for(url)).dump() + "], { type: 'text/html' }));",
       "nothing"},
      {"a frame of the file scheme whose file is a web page", "frame.src = " + json(web_page_url).dump() + ";",
       "nothing"},
      {"a sandboxed frame of the application's origin", "frame.sandbox = 'allow-scripts'; frame.src = 'probe.html?' + encodeURIComponent(" + json(url).dump() + ");",
       "refused"},
  };
  // The page asks for the secret's URL, as it would for a document to show.
  ASSERT_EQ(session.eval("w", "return await __SHELL__.fileUrl(" + json(secret).dump() + ");"), url);
  WebKitWebView* view = shown_web_view();
  ASSERT_NE(view, nullptr);
  NavigationWatch watch(view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requester);
    if (c.setup.empty()) {
      EXPECT_EQ(session.eval("w", "const r = await fetch(" + json(url).dump() + "); return 'read: ' + await r.text();"),
                c.outcome);
    } else {
      EXPECT_EQ(frame_report(session, watch, c.setup), c.outcome);
    }
  }
}

// A page reads the one file it last asked the URL of, and no other: not one
// whose URL it made itself, nor one it asked for before, nor the file of
// another window.
TEST_F(FileUrl, EachWindowReadsOnlyTheFileItLastAskedFor) {
  shell::WindowOptions options;
  options.label = "v";
  options.inner_size = {400, 300};
  ASSERT_TRUE(session.handle().create_window(options));
  ASSERT_TRUE(session.wait_for("v", "window.__SHELL__"));
  const std::string first = dir.write("bir.txt", "1");
  const std::string second = dir.write("iki.txt", "2");
  const std::string link = dir.path() + "/bağ.txt";
  ASSERT_EQ(symlink(second.c_str(), link.c_str()), 0);
  auto status = [&](const std::string& label, const std::string& path) {
    const std::string url = "app-file://localhost/" + support::encode_uri_component(path);
    return session.eval(label, "return (await fetch(" + json(url).dump() + ")).status;").get<int>();
  };
  auto ask = [&](const std::string& label, const std::string& path) {
    session.eval(label, "return await __SHELL__.fileUrl(" + json(path).dump() + ");");
  };
  EXPECT_EQ(status("w", first), 403) << "never asked for";
  ask("w", first);
  EXPECT_EQ(status("w", first), 200);
  EXPECT_EQ(status("w", second), 403);
  EXPECT_EQ(status("w", dir.path() + "/yok.txt"), 403) << "whether it exists is not told";
  EXPECT_EQ(status("v", first), 403) << "another window's file";
  ask("w", link);
  EXPECT_EQ(status("w", link), 200);
  EXPECT_EQ(status("w", second), 403) << "the same file by another name";
  EXPECT_EQ(status("w", first), 403) << "asked for before";
  ask("v", first);
  EXPECT_EQ(status("v", first), 200);
  EXPECT_EQ(status("w", link), 200) << "each window has its own";
}

// The window itself never shows a file URL: the page stays, and is served as
// before. An image needs no permission of its origin to load, so it shows
// what the scheme itself answers.
TEST(FileUrlWindow, NeverFillsTheWindowItself) {
  // Served as images here, so that an image load tells what the scheme answers.
  json configuration = json::parse(support::program_configuration());
  configuration["security"]["file_types"] = {"image/svg+xml"};
  support::WebSession session{{kPages, configuration.dump(), {}, {}}};
  support::TempDir dir;
  shell::WindowOptions options;
  options.label = "w";
  options.inner_size = {400, 300};
  ASSERT_TRUE(session.handle().create_window(options));
  ASSERT_TRUE(session.wait_for("w", "window.__SHELL__"));
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
  auto load_image = [&](const std::string& name) {
    return "const image = new Image();\n"
           "image.src = await __SHELL__.fileUrl(" + json(dir.write(name, svg)).dump() + ");\n"
           "return await new Promise((done) => {\n"
           "  image.onload = () => done('loaded');\n"
           "  image.onerror = () => done('refused');\n"
           "});";
  };
  EXPECT_EQ(session.eval("w", load_image("bir.svg")), "loaded");

  const std::string pdf = support::make_sample_pdf(dir, "a.pdf");
  const std::string url = "app-file://localhost/" + support::encode_uri_component(pdf);
  // The shell refuses the file's response as the window's own page. That
  // decision is taken in this process, within the one emission of the
  // engine's question: once the question has been asked, it is answered.
  struct Asked {
    std::string url;
    WebKitWebView* view = nullptr;
  } asked{url};
  const guint signal = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
  const gulong hook = g_signal_add_emission_hook(
      signal, 0,
      [](GSignalInvocationHint*, guint, const GValue* values, gpointer data) -> gboolean {
        auto* decision = WEBKIT_POLICY_DECISION(g_value_get_object(&values[1]));
        if (WEBKIT_IS_RESPONSE_POLICY_DECISION(decision)) {
          auto* wanted = static_cast<Asked*>(data);
          const char* uri =
              webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(WEBKIT_RESPONSE_POLICY_DECISION(decision)));
          if (uri != nullptr && wanted->url == uri) wanted->view = WEBKIT_WEB_VIEW(g_value_get_object(&values[0]));
        }
        return TRUE;
      },
      &asked, nullptr);
  session.eval("w", "location.href = " + json(url).dump() + "; return null;");
  // Refused, the load ends there; let through, it would end with the file.
  EXPECT_TRUE(session.spin_until([&] { return asked.view != nullptr && !webkit_web_view_is_loading(asked.view); }));
  g_signal_remove_emission_hook(signal, hook);
  EXPECT_EQ(session.eval("w", "return location.href;"), "app://localhost/index.html");

  // Back on the application's page, the scheme serves it again.
  EXPECT_EQ(session.eval("w", load_image("iki.svg")), "loaded");
}

}  // namespace
