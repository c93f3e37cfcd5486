#include "hung_mount.hpp"

#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

namespace support {
namespace {

constexpr std::uint64_t kRoot = FUSE_ROOT_ID;
constexpr std::uint64_t kOpenFile = 2;
constexpr std::uint64_t kLateFile = 3;
constexpr std::uint64_t kFlushFile = 4;
constexpr std::size_t kFileSize = 100;

// The bytes of "late.pdf" and "flush.pdf": enough of a PDF for a check of its first bytes.
std::string late_bytes() {
  std::string bytes = "%PDF-1.7\n";
  bytes.resize(kFileSize, '\n');
  return bytes;
}

fuse_attr attributes(std::uint64_t node) {
  fuse_attr attr{};
  attr.ino = node;
  if (node == kRoot) {
    attr.mode = S_IFDIR | 0755;
    attr.nlink = 2;
  } else {
    attr.mode = S_IFREG | 0644;
    attr.nlink = 1;
    attr.size = kFileSize;
  }
  attr.uid = getuid();
  attr.gid = getgid();
  return attr;
}

}  // namespace

HungMount::HungMount() {
  fuse_ = open("/dev/fuse", O_RDWR | O_CLOEXEC);
  if (fuse_ < 0) {
    why_not_ = std::string("/dev/fuse: ") + std::strerror(errno);
    return;
  }
  const std::string options = "fd=" + std::to_string(fuse_) + ",rootmode=40000,user_id=" + std::to_string(getuid()) +
                              ",group_id=" + std::to_string(getgid());
  if (mount("hung", folder_.path().c_str(), "fuse.hung", MS_NOSUID | MS_NODEV, options.c_str()) != 0 ||
      pipe2(stop_, O_CLOEXEC) != 0) {
    why_not_ = std::string("mount: ") + std::strerror(errno);
    close(fuse_);
    fuse_ = -1;
    return;
  }
  server_ = std::thread([this] { serve(); });
}

HungMount::~HungMount() {
  if (fuse_ < 0) return;
  release();
  (void)!write(stop_[1], "x", 1);
  server_.join();
  umount2(folder_.path().c_str(), MNT_DETACH);
  // The last descriptor of the device gone, whatever still waits on the
  // mount is let go with an error.
  close(fuse_);
  close(stop_[0]);
  close(stop_[1]);
}

std::size_t HungMount::waiting() {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

void HungMount::release() {
  std::map<std::uint64_t, int> held;
  {
    std::lock_guard lock(mutex_);
    held.swap(waiting_);
  }
  for (const auto& [unique, error] : held) reply(unique, error);
}

void HungMount::reply(std::uint64_t unique, int error, const void* body, std::size_t size) {
  fuse_out_header header{static_cast<std::uint32_t>(sizeof(header) + (error == 0 ? size : 0)), -error, unique};
  iovec parts[2] = {{&header, sizeof(header)}, {const_cast<void*>(body), error == 0 ? size : 0}};
  (void)!writev(fuse_, parts, 2);
}

void HungMount::forget_entry(const std::string& name) {
  fuse_notify_inval_entry_out entry{};
  entry.parent = kRoot;
  entry.namelen = static_cast<std::uint32_t>(name.size());
  fuse_out_header header{static_cast<std::uint32_t>(sizeof(header) + sizeof(entry) + name.size() + 1),
                         FUSE_NOTIFY_INVAL_ENTRY, 0};
  iovec parts[3] = {
      {&header, sizeof(header)}, {&entry, sizeof(entry)}, {const_cast<char*>(name.c_str()), name.size() + 1}};
  (void)!writev(fuse_, parts, 3);
}

void HungMount::lookup(std::uint64_t unique, const std::string& name) {
  auto found = [&](std::uint64_t node) {
    fuse_entry_out entry{};
    entry.nodeid = node;
    entry.attr = attributes(node);
    reply(unique, 0, &entry, sizeof(entry));
  };
  if (name == "open.pdf") return found(kOpenFile);
  if (name == "flush.pdf") return found(kFlushFile);
  if (name == "late.pdf" && !late_opened_) return found(kLateFile);
  if (name == "lookup.pdf" || name == "late.pdf") {
    std::lock_guard lock(mutex_);
    waiting_.emplace(unique, ENOENT);
    return;
  }
  reply(unique, ENOENT);
}

void HungMount::open_file(std::uint64_t unique, std::uint64_t node) {
  if (node == kFlushFile) {
    fuse_open_out out{};
    return reply(unique, 0, &out, sizeof(out));
  }
  if (node == kLateFile && !late_opened_) {
    late_opened_ = true;
    fuse_open_out out{};
    reply(unique, 0, &out, sizeof(out));
    // Found a moment ago, it would be found again without a look-up. The
    // kernel forgets it under the folder's lock, which a look-up that waits
    // holds.
    bool lookup_waits = false;
    {
      std::lock_guard lock(mutex_);
      for (const auto& [unique_waiting, error] : waiting_) lookup_waits = lookup_waits || error == ENOENT;
    }
    if (!lookup_waits) forget_entry("late.pdf");
    return;
  }
  std::lock_guard lock(mutex_);
  waiting_.emplace(unique, EIO);
}

// Every closing of a file is flushed first, and waited for.
void HungMount::flush(std::uint64_t unique, std::uint64_t node) {
  if (node != kFlushFile) return reply(unique, 0);
  std::lock_guard lock(mutex_);
  waiting_.emplace(unique, 0);
}

void HungMount::serve() {
  std::vector<char> buffer(FUSE_MIN_READ_BUFFER + 128 * 1024);
  while (true) {
    pollfd ready[2] = {{fuse_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(ready, 2, -1) < 0 && errno == EINTR) continue;
    if (ready[1].revents != 0) return;
    const ssize_t count = read(fuse_, buffer.data(), buffer.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == ENOENT)) continue;
    if (count < static_cast<ssize_t>(sizeof(fuse_in_header))) return;
    const auto& in = *reinterpret_cast<const fuse_in_header*>(buffer.data());
    const char* body = buffer.data() + sizeof(in);

    switch (in.opcode) {
      case FUSE_INIT: {
        const auto& asked = *reinterpret_cast<const fuse_init_in*>(body);
        fuse_init_out init{};
        init.major = FUSE_KERNEL_VERSION;
        init.minor = asked.minor < FUSE_KERNEL_MINOR_VERSION ? asked.minor : FUSE_KERNEL_MINOR_VERSION;
        init.max_readahead = asked.max_readahead;
        init.max_write = 4096;
        reply(in.unique, 0, &init, sizeof(init));
        break;
      }
      case FUSE_LOOKUP:
        if (in.nodeid == kRoot) lookup(in.unique, body);
        else reply(in.unique, ENOENT);
        break;
      case FUSE_GETATTR: {
        fuse_attr_out out{};
        out.attr = attributes(in.nodeid);
        reply(in.unique, 0, &out, sizeof(out));
        break;
      }
      case FUSE_OPEN:
        open_file(in.unique, in.nodeid);
        break;
      case FUSE_READ: {
        const auto& asked = *reinterpret_cast<const fuse_read_in*>(body);
        const std::string bytes = late_bytes();
        const std::size_t from = asked.offset < bytes.size() ? static_cast<std::size_t>(asked.offset) : bytes.size();
        reply(in.unique, 0, bytes.data() + from, std::min<std::size_t>(asked.size, bytes.size() - from));
        break;
      }
      case FUSE_FLUSH:
        flush(in.unique, in.nodeid);
        break;
      case FUSE_OPENDIR: {
        fuse_open_out out{};
        reply(in.unique, 0, &out, sizeof(out));
        break;
      }
      case FUSE_READDIR:
        reply(in.unique, 0, nullptr, 0);
        break;
      case FUSE_INTERRUPT: {
        // A waiter that is killed is let go, so that it can end.
        const std::uint64_t interrupted = reinterpret_cast<const fuse_interrupt_in*>(body)->unique;
        std::lock_guard lock(mutex_);
        if (waiting_.erase(interrupted) != 0) reply(interrupted, EINTR);
        break;
      }
      case FUSE_FORGET:
      case FUSE_BATCH_FORGET:
        break;
      case FUSE_DESTROY:
        return;
      default:
        reply(in.unique, ENOSYS);
        break;
    }
  }
}

}  // namespace support
