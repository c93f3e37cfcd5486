#pragma once

#include <cstdint>

#include <gio/gio.h>

namespace shell {

// A stream of `length` bytes of the open file `fd` from `offset` on. It reads
// with pread() as the consumer asks, so serving a large file costs no memory,
// and it owns `fd`, closing it with the stream, off the UI thread.
GInputStream* file_range_stream_new(int fd, std::uint64_t offset, std::uint64_t length);

}  // namespace shell
