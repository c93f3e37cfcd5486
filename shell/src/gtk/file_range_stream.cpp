/*
 * Reads a fixed range of an open file, either as a GIO input stream or at once into memory. The
 * stream keeps its own offset and remaining count, which move on together with each read until the
 * count reaches 0, the end of the stream. Only the stream takes over the descriptor; the read at
 * once leaves it open.
 */
#include "file_range_stream.hpp"

#include <unistd.h>

#include <cerrno>

#include "../stage_times.hpp"
#include "off_thread.hpp"

namespace {

struct FileRangeStream {
  // Must come first: GObject's casts take a pointer to the stream as one to its parent.
  GInputStream parent;
  int fd;
  std::uint64_t offset;
  std::uint64_t remaining;
};

struct FileRangeStreamClass {
  GInputStreamClass parent;
};

G_DEFINE_TYPE(FileRangeStream, file_range_stream, G_TYPE_INPUT_STREAM)

FileRangeStream* self_of(gpointer stream) {
  return reinterpret_cast<FileRangeStream*>(stream);
}

// The engine lets go of the stream on the UI thread.
void close_fd(FileRangeStream* self) {
  if (self->fd >= 0) shell::close_off_ui_thread(self->fd);
  // Close and finalize both come here; -1 makes the second call do nothing.
  self->fd = -1;
}

gssize file_range_stream_read(GInputStream* stream, void* buffer, gsize count, GCancellable*,
                              GError** error) {
  FileRangeStream* self = self_of(stream);
  if (self->remaining == 0) return 0;
  // With 100 bytes remaining, a request for 4096 asks for 100, so no read passes the range's end.
  if (count > self->remaining) count = static_cast<gsize>(self->remaining);
  ssize_t got;
  do {
    got = pread(self->fd, buffer, count, static_cast<off_t>(self->offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    int code = errno;
    g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(code), g_strerror(code));
    return -1;
  }
  // A file that shrank while being served ends early rather than never.
  if (got == 0) self->remaining = 0;
  self->offset += static_cast<std::uint64_t>(got);
  self->remaining -= static_cast<std::uint64_t>(got);
  if (self->remaining == 0) shell::mark_stage("file-served");
  return got;
}

gboolean file_range_stream_close(GInputStream* stream, GCancellable*, GError**) {
  close_fd(self_of(stream));
  return TRUE;
}

void file_range_stream_finalize(GObject* object) {
  close_fd(self_of(object));
  G_OBJECT_CLASS(file_range_stream_parent_class)->finalize(object);
}

void file_range_stream_class_init(FileRangeStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = file_range_stream_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = file_range_stream_read;
  G_INPUT_STREAM_CLASS(klass)->close_fn = file_range_stream_close;
}

void file_range_stream_init(FileRangeStream* self) {
  // 0 is a valid descriptor, so -1 stands for none until one is set.
  self->fd = -1;
}

}  // namespace

namespace shell {

GBytes* read_file_range(int fd, std::uint64_t offset, std::uint64_t length) {
  auto* bytes = static_cast<char*>(g_malloc(length));
  std::uint64_t got = 0;
  while (got < length) {
    // pread() may return less than asked: after 60 of 100 bytes, the next turn asks for 40 from
    // offset + 60.
    const ssize_t read = pread(fd, bytes + got, length - got, static_cast<off_t>(offset + got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    got += static_cast<std::uint64_t>(read);
  }
  // Part of a range counts as failure, while a length of 0 gives empty bytes, not null.
  if (got < length) {
    g_free(bytes);
    return nullptr;
  }
  return g_bytes_new_take(bytes, length);
}

GInputStream* file_range_stream_new(int fd, std::uint64_t offset, std::uint64_t length) {
  auto* self = static_cast<FileRangeStream*>(g_object_new(file_range_stream_get_type(), nullptr));
  self->fd = fd;
  self->offset = offset;
  self->remaining = length;
  return G_INPUT_STREAM(self);
}

}  // namespace shell
