#pragma once

#include <functional>
#include <string>

#include <gio/gio.h>

namespace shell {

// The event a window's page is told of a change of its granted file by, with
// {"gone": whether it is gone}.
inline constexpr const char* kFileChangedEvent = "file-changed";

// Watches one file for changes: written in place, replaced by another moved
// over it, removed, or made again. A burst of changes, as a program that
// writes a file in parts makes, is told once, when the file has been quiet
// for a moment: whether it is gone then. UI thread only; the watch ends with
// the object.
class FileWatch {
 public:
  using Changed = std::function<void(bool gone)>;

  FileWatch(const std::string& path, Changed changed);
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();

  // How long the file must be quiet before a change is told.
  static constexpr guint kQuietMilliseconds = 400;

 private:
  static void on_event(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer self);
  static gboolean on_quiet(gpointer self);

  GFile* file_ = nullptr;
  GFileMonitor* monitor_ = nullptr;
  Changed changed_;
  bool gone_ = false;
  guint timer_ = 0;
};

}  // namespace shell
