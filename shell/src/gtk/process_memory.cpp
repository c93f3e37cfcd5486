#include "process_memory.hpp"

#include <malloc.h>

namespace shell {
namespace {

// GTK's software renderer takes a window-sized image (4 MB at 1150×820) for
// every frame and frees it. Left to itself, the allocator gives such blocks
// back to the system as they are freed, and every frame then faults its
// pages in anew: a third of each frame's time, on the thread that also
// answers the pages and serves their files. Blocks below the first limit
// (a window of 2560×1600) come from the heap, and the heap keeps up to the
// second free for the next frame.
constexpr int kFromTheHeapBelow = 16 << 20;
constexpr int kKeptFree = 32 << 20;

}  // namespace

void keep_frame_memory() {
  mallopt(M_MMAP_THRESHOLD, kFromTheHeapBelow);
  mallopt(M_TRIM_THRESHOLD, kKeptFree);
}

void give_back_free_memory() {
  malloc_trim(0);
}

}  // namespace shell
