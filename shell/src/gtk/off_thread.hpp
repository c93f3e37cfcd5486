#pragma once

#include <functional>

#include <gio/gio.h>

namespace shell {

// Runs `work` on a thread of GLib's pool, where it may wait on the file
// system as long as it likes, and then `then` on the UI thread, unless
// `cancellable` (may be null) was cancelled meanwhile: then `instead` (may be
// empty) runs there in its place. All three are let go on the UI thread,
// whichever ran, so that they may hold what only the UI thread may release.
// None may throw past its own guard. UI thread only.
void run_off_ui_thread(std::function<void()> work, std::function<void()> then, GCancellable* cancellable = nullptr,
                       std::function<void()> instead = {});

// Closes `fd` on a thread of GLib's pool: a file system may take as long to
// close a file as to open it, since some (a network mount, a FUSE one) are
// asked first to flush it. Any thread.
void close_off_ui_thread(int fd);

}  // namespace shell
