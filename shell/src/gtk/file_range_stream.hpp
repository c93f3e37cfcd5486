#pragma once

#include <cstdint>

#include <gio/gio.h>

namespace shell {

// A stream of `length` bytes of the open file `fd` from `offset` on. It reads
// with pread() as the consumer asks, so serving a large file costs no memory,
// and it owns `fd`, closing it with the stream, off the UI thread.
GInputStream* file_range_stream_new(int fd, std::uint64_t offset, std::uint64_t length);

// The `length` bytes of `fd` from `offset` on, read at once, or none when the
// file holds fewer or cannot be read. The engine reads a response a few KiB
// at a time, and each read of a stream that cannot be polled, as the one
// above, is a trip through a worker thread and back: for a range small
// enough to hold, bytes read beforehand off the UI thread spare those trips.
// Any thread; it may wait as long as the file system does.
GBytes* read_file_range(int fd, std::uint64_t offset, std::uint64_t length);

}  // namespace shell
