#pragma once

#include <functional>
#include <string>

#include <gio/gio.h>

namespace shell {

// The event a window's page is told of a change of its granted file by, with
// {"gone": whether it is gone}; and the one it is told by, with no payload,
// as soon as a change has begun that may leave it a new version.
inline constexpr const char* kFileChangedEvent = "file-changed";
inline constexpr const char* kFileChangingEvent = "file-changing";

// Watches one file for changes: written in place, replaced by another moved
// over it, removed, or made again. A burst of changes, as a program that
// writes a file in parts makes, is told once, when the file has been quiet
// for a moment: whether it is gone then. Its first change that leaves the
// file in place is told at once, as a change begun. UI thread only; the
// watch ends with the object.
class FileWatch {
 public:
  using Begun = std::function<void()>;
  using Changed = std::function<void(bool gone)>;

  FileWatch(const std::string& path, Begun begun, Changed changed);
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
  Begun begun_;
  Changed changed_;
  bool gone_ = false;
  bool told_begun_ = false;
  guint timer_ = 0;
};

}  // namespace shell
