#include "file_watch.hpp"

#include "../fatal.hpp"

namespace shell {

FileWatch::FileWatch(const std::string& path, Begun begun, Changed changed)
    : file_(g_file_new_for_path(path.c_str())), begun_(std::move(begun)), changed_(std::move(changed)) {
  // Moves are told as moves, so that a file replaced by one renamed over it
  // is told apart from one renamed away.
  monitor_ = g_file_monitor_file(file_, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
  if (monitor_ != nullptr) g_signal_connect(monitor_, "changed", G_CALLBACK(on_event), this);
}

FileWatch::~FileWatch() {
  if (timer_ != 0) g_source_remove(timer_);
  if (monitor_ != nullptr) {
    g_signal_handlers_disconnect_by_data(monitor_, this);
    g_file_monitor_cancel(monitor_);
    g_object_unref(monitor_);
  }
  g_object_unref(file_);
}

void FileWatch::on_event(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer data) {
  auto* self = static_cast<FileWatch*>(data);
  switch (event) {
    case G_FILE_MONITOR_EVENT_DELETED:
    case G_FILE_MONITOR_EVENT_MOVED_OUT:
      self->gone_ = true;
      break;
    case G_FILE_MONITOR_EVENT_RENAMED:
      // Renamed away, or another renamed into its place.
      self->gone_ = g_file_equal(file, self->file_) && (other == nullptr || !g_file_equal(other, self->file_));
      break;
    case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED:
    case G_FILE_MONITOR_EVENT_PRE_UNMOUNT:
    case G_FILE_MONITOR_EVENT_UNMOUNTED:
      return;
    default:
      self->gone_ = false;
      break;
  }
  if (self->timer_ != 0) g_source_remove(self->timer_);
  self->timer_ = g_timeout_add(kQuietMilliseconds, on_quiet, self);
  if (!self->gone_ && !self->told_begun_) {
    self->told_begun_ = true;
    guard_callback([&] { self->begun_(); });
  }
}

gboolean FileWatch::on_quiet(gpointer data) {
  auto* self = static_cast<FileWatch*>(data);
  self->timer_ = 0;
  self->told_begun_ = false;
  guard_callback([&] { self->changed_(self->gone_); });
  return G_SOURCE_REMOVE;
}

}  // namespace shell
