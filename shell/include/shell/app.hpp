#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/command.hpp"
#include "shell/dialog.hpp"
#include "shell/embedded_viewer.hpp"
#include "shell/shortcut.hpp"
#include "shell/handle.hpp"
#include "shell/result.hpp"

namespace shell {

// Everything the program knows about itself, compiled in.
struct AppContext {
  std::string_view configuration;  // JSON: identity and security settings
  std::string_view capabilities;   // JSON: what pages may ask of the shell
  // A compiled GLib resource bundle (glib-compile-resources), which must
  // live as long as the program, holding below "/<identifier, with '/' for
  // '.'>":
  //   pages/<path>  the application's pages, served as app://localhost/<path>,
  //                 with "/" for pages/index.html;
  //   icons/<size>x<size>/apps/<identifier>.png  the application icon as an
  //                 icon theme; without it windows get the toolkit's own.
  // Empty: no page and no icon.
  std::string_view resources;
};

using SetupHandler = std::function<void(Handle shell)>;
// Answers a later launch, handed over by the single-instance facility, with
// the window to open for it. It runs on a thread of its own, so that it may
// look at files for as long as that takes; the shell opens the window on the
// UI thread, raised as the window the user asked for.
using SecondLaunchHandler =
    std::function<WindowOptions(std::vector<std::string> arguments, std::string working_directory)>;
// Told why the window of a later launch could not be opened.
using WindowRefused = std::function<void(const Error& why)>;
// The options of a window made ahead of the next later launch (see
// Builder::window_ahead); asked on the UI thread.
using WindowAheadOptions = std::function<WindowOptions()>;

class App;
struct Tuning;

// Registers the program's handlers; start() prepares them in this order.
class Builder {
 public:
  Builder& single_instance(SecondLaunchHandler on_second_launch, WindowRefused on_refused = {});
  // Keeps a window made ahead, and not shown, for the next later launch, so
  // that the launch finds its page loaded and started: a second after a
  // window opens, one is made with `made_ahead`'s options, if none is kept.
  // A later launch whose window asks for the same page and sizes takes it, once
  // its page listens for "window-taken": the window gets the launch's label,
  // title and initialization script, which runs then, its page is told
  // "window-taken", and it shows. The last window the user closes ends the
  // program as before.
  Builder& window_ahead(WindowAheadOptions made_ahead);
  Builder& dialogs();
  // The save dialog of every download.
  Builder& save_dialog(SaveFileRequest request);
  Builder& commands(CommandHandler dispatch);
  // The engine's viewer of the documents pages embed, as the program knows it.
  Builder& embedded_viewer(EmbeddedViewer viewer);
  // The keys every window takes ahead of its page (see Shortcut).
  Builder& shortcuts(std::vector<Shortcut> shortcuts);
  Builder& setup(SetupHandler on_setup);

  // A later launch of a running application hands itself over here and ends the
  // process with status 0; otherwise the shell is ready to run.
  Result<App> start(const AppContext& context);

 private:
  friend void tune(Builder& builder, Tuning tuning);
  SecondLaunchHandler on_second_launch_;
  WindowRefused on_refused_;
  WindowAheadOptions window_ahead_;
  bool dialogs_ = false;
  SaveFileRequest save_dialog_;
  CommandHandler dispatch_;
  EmbeddedViewer viewer_;
  std::vector<Shortcut> shortcuts_;
  SetupHandler on_setup_;
  std::shared_ptr<const Tuning> tuning_;
};

class App {
 public:
  Handle handle() const;
  // Calls the set-up step, then runs the event loop on this thread until the
  // last window has closed and every later launch handed over has its window
  // (or the program has let go of it without one); the process then ends
  // with status 0.
  [[noreturn]] void run();

 private:
  friend class Builder;
  struct Impl;
  explicit App(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<Impl> impl_;
};

}  // namespace shell
